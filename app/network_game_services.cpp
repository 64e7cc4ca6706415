#include "app/network_game_services.h"

#include "engine/engine.h"
#include "engine/random.h"
#include "services/daily_challenge.h"
#include "replay/replay.h"
#include "gamekit/kit.h"
#include "services/leaderboard_screen.h"
#include "services/player_names.h"
#include "services/store_text.h"

namespace lb {

namespace {
const std::string kIdKey = "Online.id", kTokenKey = "Online.token", kNameKey = "Online.name";
// The seeds the server gave for the last two days (the days its boards take), in two slots.
const std::string kDailyKey[2] = {"Online.daily0", "Online.daily1"};

// The server's name of the game's board: a day's board, or the all-time one (unnamed).
std::string server_board(const std::string& leaderboard_id) {
    const auto day = daily_board_day(leaderboard_id);
    return day ? daily_server_board(*day) : std::string();
}
}  // namespace

NetworkGameServices::NetworkGameServices(Engine& engine, std::unique_ptr<Transport> transport, ReplayStore* replays)
    : engine_(engine),
      transport_(std::move(transport)),
      board_(*transport_),
      replays_(replays),
      outbox_(engine.prefs(), "OnlineOutbox"),
      device_board_(engine.prefs()) {
    auto& prefs = engine_.prefs();
    for (const auto& key : kDailyKey)
        if (auto seed = get_int64(prefs, key + ".seed"); seed && prefs.has(key + ".day"))
            daily_[prefs.get_int(key + ".day")] = {DailySeed::State::Served, uint64_t(*seed)};
    if (auto id = get_text(prefs, kIdKey), token = get_text(prefs, kTokenKey); id && token) who_ = {*id, *token};
    name_ = get_text(prefs, kNameKey).value_or("");
    // A waiting report's replay outlives the newest kept games until the report is delivered or
    // refused: an offline best is never lost to the games played before the board is back.
    if (replays_)
        replays_->set_needed([this](const std::vector<uint8_t>& bytes) {
            Replay r;
            std::string error;
            if (!decode_replay(bytes, r, error)) return false;
            for (const auto& report : outbox_.pending())
                if (made(report.score, report.leaderboard_id, r)) return true;
            return false;
        });
    each_frame();
}

NetworkGameServices::~NetworkGameServices() {
    if (replays_) replays_->set_needed({});
    // The answers to what was already sent are read before the client goes: a report the board
    // took leaves the outbox now, instead of going again at the next start.
    transport_->finish();
}

// The work runs later and often captures `this`, hence the guard tied to the client's life.
void NetworkGameServices::post(std::function<void()> fn) { engine_.main_queue().post(life_.guard(std::move(fn))); }

void NetworkGameServices::log(const std::string& line) { engine_.log().line("[online] " + line); }

// Once a frame: the transport's answers, then the reports that are due.
void NetworkGameServices::each_frame() {
    // Polling comes first, so a player signed in by an answer has waiting reports sent in the same
    // frame. The closing each_frame() queues the next round; without it no more answers would be
    // taken.
    post([this] {
        transport_->poll();
        send_due();
        each_frame();
    });
}

void NetworkGameServices::activate() {
    if (active_) return;
    active_ = true;
    if (debug_) log("started");
}

// A player goes on the board under a name drawn as the device draws them, not as the server's
// "Player" and a number, until they choose another; one that did not arrive is drawn again at
// the next sign-in.
void NetworkGameServices::name_if_nameless() {
    if (!name_.empty() || !signed_in()) return;
    auto& rng = engine_.cosmetic_random();
    const uint64_t draw = (uint64_t(rng.next()) << 32) | rng.next();
    set_local_player_name(make_player_name(game::korean(engine_), draw), nullptr);
}

void NetworkGameServices::sign_in(Done done) {
    if (active_ && signed_in()) name_if_nameless();
    if (!active_ || signed_in() || registering_) {
        const bool ok = active_ && signed_in();
        post([done = std::move(done), ok] {
            if (done) done(ok);
        });
        return;
    }
    register_now(std::move(done));
}

void NetworkGameServices::register_now(Done done) {
    registering_ = true;
    board_.register_player(life_.guard([this, done = std::move(done)](BoardCall call, BoardCredentials who) {
        registering_ = false;
        if (call.outcome == BoardCall::Done) {
            PrefBatch batch;
            put_text(batch, kIdKey, who.id);
            put_text(batch, kTokenKey, who.token);
            engine_.prefs().set_many(batch);
            who_ = who;
            if (debug_) log("registered as " + who_.id);
            name_if_nameless();
        } else {
            // Reports wait in the outbox; registering is tried again before they are sent.
            next_register_ = engine_.time().unscaled_clock + retry_delay(++failed_registrations_);
            log("sign-in failed: " + call.error);
        }
        if (done) done(call.outcome == BoardCall::Done);
    }));
}

void NetworkGameServices::set_local_player_name(const std::string& name, Done done) {
    if (!signed_in()) {
        post([done = std::move(done)] {
            if (done) done(false);
        });
        return;
    }
    // name_ and the stored name change only once the server has accepted the name, so a refusal
    // leaves the old one in use.
    board_.set_name(who_, name, life_.guard([this, name, done = std::move(done)](BoardCall call) {
        const bool ok = call.outcome == BoardCall::Done;
        if (ok) {
            PrefBatch batch;
            put_text(batch, kNameKey, name);
            engine_.prefs().set_many(batch);
            name_ = name;
        } else {
            log("the name was not taken: " + call.error);
        }
        if (done) done(ok);
    }));
}

std::optional<std::vector<uint8_t>> NetworkGameServices::replay_of(int64_t score,
                                                                   const std::string& leaderboard_id) const {
    if (!replays_) return std::nullopt;
    for (auto& bytes : replays_->recent()) {
        Replay r;
        std::string error;
        if (decode_replay(bytes, r, error) && made(score, leaderboard_id, r)) return bytes;
    }
    return std::nullopt;
}

bool NetworkGameServices::made(int64_t score, const std::string& leaderboard_id, const Replay& game) const {
    if (game.final_score != score) return false;
    const auto day = daily_board_day(leaderboard_id);
    if (!day) return true;
    // The replay keeps the generator's state once seeded.
    const DailySeed seed = daily_seed(*day);
    return seed.state == DailySeed::State::Served && game.start.seed == Random(seed.seed).state();
}

void NetworkGameServices::fetch_daily_seed(int32_t day) {
    auto& known = daily_[day];
    if (known.state == DailySeed::State::Served || known.state == DailySeed::State::Waiting) return;
    known.state = DailySeed::State::Waiting;
    board_.daily_seed(day, life_.guard([this, day](BoardCall call, uint64_t seed) {
        if (call.outcome == BoardCall::Done) {
            keep_served_seed(day, seed);
            if (debug_) log("the daily challenge's seed of " + std::to_string(day) + " came");
        } else {
            daily_[day].state = DailySeed::State::Unavailable;
            log("the daily challenge's seed of " + std::to_string(day) + " could not be had (" + call.error +
                "): it is played on this device's board");
        }
    }));
}

DailySeed NetworkGameServices::daily_seed(int32_t day) const {
    const auto it = daily_.find(day);
    return it != daily_.end() && it->second.state != DailySeed::State::Public
               ? it->second
               : DailySeed{DailySeed::State::Unavailable, 0};
}

void NetworkGameServices::keep_served_seed(int32_t day, uint64_t seed) {
    daily_[day] = {DailySeed::State::Served, seed};
    // Into the slot of the same day, else the older one: the two newest days' seeds are kept.
    auto& prefs = engine_.prefs();
    auto day_in = [&](int slot) { return prefs.get_int(kDailyKey[slot] + ".day", 0); };
    const int slot = day_in(0) == day ? 0 : day_in(1) == day ? 1 : day_in(0) <= day_in(1) ? 0 : 1;
    PrefBatch batch;
    batch[kDailyKey[slot] + ".day"] = PrefValue(int32_t(day));
    put_int64(batch, kDailyKey[slot] + ".seed", int64_t(seed));
    prefs.set_many(batch);
}

void NetworkGameServices::keep_on_device(int64_t score, const std::string& leaderboard_id, int32_t day, Done done) {
    PrefBatch batch;
    bool kept = device_board_.add_into(batch, BoardRow{leaderboard_id, device_player(), score, day, 0});
    kept = kept && engine_.prefs().set_many(batch);
    log("the daily challenge of " + std::to_string(day) + " was played without the board's seed: " +
        std::to_string(score) + (kept ? " is kept on this device's board" : " did not make this device's board"));
    engine_.events().emit(
        engine_.time().frame, "report",
        {{"score", score}, {"board", leaderboard_id}, {"outcome", std::string(kept ? "on_device" : "refused")}});
    post([done = std::move(done), kept] {
        if (done) done(kept);
    });
}

void NetworkGameServices::report_score(int64_t score, const std::string& leaderboard_id, Done done) {
    // A day's game the server gave no seed for never goes to the server, which would refuse it.
    if (const auto day = daily_board_day(leaderboard_id); day && active_ && !replay_of(score, leaderboard_id))
        return keep_on_device(score, leaderboard_id, *day, std::move(done));
    auto seq = active_
                   ? outbox_.add(PendingReport{.leaderboard_id = leaderboard_id, .player_id = who_.id, .score = score})
                   : std::nullopt;
    if (!seq) {
        log("report of " + std::to_string(score) +
            " refused: " + (active_ ? "the outbox could not keep it" : "not started"));
        post([done = std::move(done)] {
            if (done) done(false);
        });
        return;
    }
    waiting_[*seq] = std::move(done);
    send_due();
}

void NetworkGameServices::send_due() {
    const double now = engine_.time().unscaled_clock;
    if (!signed_in()) {
        // Registers only when a report is waiting for it, so a player with an empty outbox causes
        // no traffic here.
        if (active_ && !registering_ && now >= next_register_ && outbox_.size() > 0) register_now(nullptr);
        return;
    }
    for (const auto& r : outbox_.pending()) {
        // A report with no entry in next_try_ is due at once; the times are kept in memory only.
        if (in_flight_.count(r.seq) || (next_try_.count(r.seq) && next_try_[r.seq] > now)) continue;
        auto replay = replay_of(r.score, r.leaderboard_id);
        if (!replay) {
            finished(r.seq, {BoardCall::Refused, 0, "no replay of this game is kept on the device"});
            continue;
        }
        // Marked before submitting, so the next frame's send_due() does not send the same report
        // twice.
        in_flight_.insert(r.seq);
        const int32_t seq = r.seq;
        board_.submit(who_, r.score, *replay, server_board(r.leaderboard_id),
                      life_.guard([this, seq](BoardCall call) { finished(seq, call); }));
    }
}

void NetworkGameServices::finished(int32_t seq, const BoardCall& call) {
    in_flight_.erase(seq);
    if (call.outcome == BoardCall::Retry) {
        outbox_.note_attempt(seq);
        // Read back after note_attempt(), so the delay follows the updated count; 1 stands if the
        // report is no longer listed.
        int attempts = 1;
        for (const auto& r : outbox_.pending())
            if (r.seq == seq) attempts = r.attempts;
        next_try_[seq] = engine_.time().unscaled_clock + retry_delay(attempts);
        log("report kept for later (" + call.error + ")");
    } else {
        outbox_.remove(seq);
        next_try_.erase(seq);
        if (call.outcome == BoardCall::Refused) log("report dropped: " + call.error);
    }
    // The caller hears once, at the first answer. Retry gives false although the report stays
    // queued, and a later success has no callback left to tell.
    if (auto it = waiting_.find(seq); it != waiting_.end()) {
        Done done = std::move(it->second);
        // Taken out before the callback runs, so a new report made inside it does not meet this
        // entry.
        waiting_.erase(it);
        if (done) done(call.outcome == BoardCall::Done);
    }
}

void NetworkGameServices::show_leaderboard(const std::string& leaderboard_id) {
    open_leaderboard_screen(engine_, leaderboard_id);
}

void NetworkGameServices::load_scores(const ScoreQuery& query, ScoresLoaded done) {
    // A row says the UTC day its best was set (0 when the server does not know it); a day's
    // board shows its own day on every row, the day of the game rather than the day it was sent.
    const int32_t board_day = daily_board_day(query.leaderboard_id).value_or(0);
    auto device_rows = !board_day ? std::vector<LeaderboardEntry>{}
                       : query.start == ScoreStart::PlayerCentered
                           ? device_board_.around(query.leaderboard_id, device_player(), query.rows)
                           : device_board_.top(query.leaderboard_id, query.rows);
    auto rows_done = life_.guard([this, board_day, device_rows = std::move(device_rows), done = std::move(done)](
                                     BoardCall call, std::vector<BoardRowView> rows) {
        std::vector<LeaderboardEntry> entries;
        if (call.outcome != BoardCall::Done) {
            log("the board could not be read: " + call.error);
            // A day's board offline: this device's rows of it.
            if (board_day) {
                names_[device_player()] = local_player_name();
                entries = device_rows;
            }
        }
        for (auto& r : rows) {
            names_[r.id] = r.name;
            entries.push_back({r.id, r.rank, r.score, board_day ? board_day : r.day});
        }
        if (done) done(std::move(entries));
    });
    const std::string board = server_board(query.leaderboard_id);
    if (query.start == ScoreStart::PlayerCentered && signed_in())
        board_.around(who_.id, std::max(0, query.rows / 2), board, std::move(rows_done));
    else
        board_.top(std::max(1, query.rows), board, std::move(rows_done));
}

void NetworkGameServices::load_users(const std::vector<std::string>& ids, ProfilesLoaded done) {
    // Ids without a known name are left out, so the result can be shorter than `ids`.
    std::vector<UserProfile> found;
    for (const auto& id : ids)
        if (auto it = names_.find(id); it != names_.end()) found.push_back({id, it->second});
    post([done = std::move(done), found = std::move(found)]() mutable {
        if (done) done(std::move(found));
    });
}

// Judged by the form of the id alone, without a request: 32 characters of 0-9 and a-f. A capital
// letter makes it false.
bool NetworkGameServices::has_replay(const std::string&, const LeaderboardEntry& row) const {
    // Only a player id as the board gives them goes into a path.
    if (row.user_id.size() != 32) return false;
    for (char c : row.user_id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

void NetworkGameServices::load_replay(const std::string& leaderboard_id, const LeaderboardEntry& row,
                                      ReplayLoaded done) {
    // A failed call gives nullopt, which keeps it apart from a replay that arrived.
    board_.player_replay(row.user_id, server_board(leaderboard_id),
                         life_.guard([this, done = std::move(done)](BoardCall call, std::vector<uint8_t> bytes) {
                             if (call.outcome != BoardCall::Done)
                                 log("the row's replay could not be read: " + call.error);
                             if (done)
                                 done(call.outcome == BoardCall::Done
                                          ? std::optional<std::vector<uint8_t>>(std::move(bytes))
                                          : std::nullopt);
                         }));
}

}  // namespace lb
