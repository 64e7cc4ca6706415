/*
 * Runs sign-in, score reports, boards and replays from the device's preference store alone.
 * activate comes first, then sign_in, which loads or makes the profile and delivers the reports
 * that were waiting. A report always passes through the outbox before it reaches the board, and
 * load_scores also refreshes kept_, the replay map that has_replay and load_replay read. Work is
 * done at once, but results go back through post, so a caller's callback does not run inside its
 * own call.
 */
#include "services/on_device_game_services.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>

#include "engine/engine.h"
#include "services/leaderboard_screen.h"
#include "services/player_names.h"
#include "services/store_text.h"

namespace lb {

namespace {
// The saved profile is found by these keys. With other keys, sign_in would find nothing and make
// the player a new id, cut off from the rows under the old one.
const std::string kIdKey = "Player.id", kNameKey = "Player.name";

uint64_t fresh_seed() {
    std::random_device rd;
    return (uint64_t(rd()) << 32) ^ rd();
}
}  // namespace

// tm_year counts from 1900 and tm_mon from 0, so 7 March 2024 is 124, 2 and 7: 2024 * 10000 + 3 *
// 100 + 7 = 20240307.
int32_t local_day() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return int32_t((t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday);
}

// The seed is read from settings_, not from the parameter, which has already been moved from. That
// relies on settings_ being declared before draws_ in the class.
OnDeviceGameServices::OnDeviceGameServices(Engine& engine, OnDeviceServicesSettings settings)
    : engine_(engine),
      settings_(std::move(settings)),
      outbox_(engine.prefs()),
      board_(engine.prefs()),
      draws_(settings_.id_seed ? settings_.id_seed : fresh_seed()) {
    if (!settings_.today) settings_.today = local_day;
}

OnDeviceGameServices::~OnDeviceGameServices() = default;

// The guard ties the callback to life_, so one still queued when the client is destroyed does
// nothing.
void OnDeviceGameServices::post(std::function<void()> fn) { engine_.main_queue().post(life_.guard(std::move(fn))); }

void OnDeviceGameServices::debug(const std::string& line) {
    if (debug_) engine_.log().line("[games] " + line);
}

void OnDeviceGameServices::activate() {
    if (active_) return;
    active_ = true;
    debug("started on this device");
}

// Loads the stored id and name, or makes whichever is missing, then delivers the waiting reports.
// Signing in again when already signed in changes nothing and still answers true.
void OnDeviceGameServices::sign_in(Done done) {
    bool ok = active_ && !settings_.refuse_sign_in;
    if (ok && !signed_in_) {
        auto& prefs = engine_.prefs();
        auto id = get_text(prefs, kIdKey);
        auto name = get_text(prefs, kNameKey);
        PrefBatch batch;
        if (!id) {
            // Two 32-bit draws of eight hex digits each, plus the closing zero, make 17
            // characters.
            char hex[17];
            std::snprintf(hex, sizeof hex, "%08x%08x", draws_.next(), draws_.next());
            id = hex;
            put_text(batch, kIdKey, *id);
        }
        // A stored name that no longer passes the check is replaced too, while the id is kept.
        if (!name || !acceptable_player_name(*name)) {
            bool korean = settings_.language == "Korean";
            name = make_player_name(korean, (uint64_t(draws_.next()) << 32) | draws_.next());
            put_text(batch, kNameKey, *name);
        }
        // New values are saved in one write; a profile that was found complete writes nothing.
        if (!batch.empty()) prefs.set_many(batch);
        id_ = *id;
        name_ = *name;
        signed_in_ = true;
        debug("signed in as " + name_);
        // Runs after id_ is set, because reports made before the first sign-in take that id.
        deliver_pending();
    }
    ok = ok && signed_in_;
    if (!ok) debug(active_ ? "sign-in refused" : "sign-in before the client was started");
    post([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

void OnDeviceGameServices::set_local_player_name(const std::string& name, Done done) {
    bool ok = signed_in_ && acceptable_player_name(name);
    if (ok) {
        PrefBatch batch;
        put_text(batch, kNameKey, name);
        engine_.prefs().set_many(batch);
        name_ = name;
        debug("name changed to " + name_);
    }
    engine_.events().emit(engine_.time().frame, "player_name", {{"ok", ok}});
    post([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

void OnDeviceGameServices::report_event(int64_t score, const std::string& board, const char* outcome) {
    engine_.events().emit(engine_.time().frame, "report",
                          {{"score", score}, {"board", board}, {"outcome", std::string(outcome)}});
    debug("report " + std::to_string(score) + " to " + board + ": " + outcome);
}

// Moves each waiting report from the outbox to the board, one write per report. It must run signed
// in, since a report with no player gets id_.
std::vector<int32_t> OnDeviceGameServices::deliver_pending() {
    std::vector<int32_t> delivered;
    for (auto& r : outbox_.pending()) {
        PrefBatch batch;
        // A report made before the first sign-in is the local player's.
        board_.add_into(batch,
                        BoardRow{r.leaderboard_id, r.player_id.empty() ? id_ : r.player_id, r.score, r.date, r.seq});
        outbox_.remove_into(batch, r.seq);
        // The row and the outbox's release land together: a crash between them cannot post a
        // report twice or lose it.
        engine_.prefs().set_many(batch);
        delivered.push_back(r.seq);
        report_event(r.score, r.leaderboard_id, "delivered");
    }
    return delivered;
}

// Answers true only if this very report reached the board. While signed out it is queued and
// answers false, though a later sign_in will deliver it with the date it was made.
void OnDeviceGameServices::report_score(int64_t score, const std::string& leaderboard_id, Done done) {
    bool ok = false;
    if (!active_) {
        report_event(score, leaderboard_id, "refused");
    } else {
        auto seq = outbox_.add(PendingReport{
            .leaderboard_id = leaderboard_id, .player_id = id_, .score = score, .date = settings_.today()});
        if (!seq) {
            report_event(score, leaderboard_id, "refused");
        } else if (!signed_in_) {
            report_event(score, leaderboard_id, "queued");
        } else {
            auto sent = deliver_pending();
            // Older reports may be delivered in the same pass, so this one is looked for by its
            // own seq.
            ok = std::find(sent.begin(), sent.end(), *seq) != sent.end();
        }
    }
    post([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

void OnDeviceGameServices::show_leaderboard(const std::string& leaderboard_id) {
    open_leaderboard_screen(engine_, leaderboard_id);
}

void OnDeviceGameServices::load_scores(const ScoreQuery& query, ScoresLoaded done) {
    // The board is about to be shown: which of its scores have a kept replay behind them.
    kept_.clear();
    // The list is newest first and a score already present is skipped, so of two games with the
    // same score the newer one is kept.
    if (settings_.kept_replays && settings_.replay_score)
        for (auto& bytes : settings_.kept_replays())
            if (auto score = settings_.replay_score(bytes); score && !kept_.count(*score))
                kept_.emplace(*score, std::move(bytes));
    std::vector<LeaderboardEntry> found;
    // Before activate the answer is an empty list, not an error.
    if (active_) {
        found = query.start == ScoreStart::Top ? board_.top(query.leaderboard_id, query.rows)
                                               : board_.around(query.leaderboard_id, id_, query.rows);
    }
    post([done = std::move(done), found = std::move(found)]() mutable {
        if (done) done(std::move(found));
    });
}

void OnDeviceGameServices::load_users(const std::vector<std::string>& ids, ProfilesLoaded done) {
    std::vector<UserProfile> found;
    // This device knows one player: the local one.
    for (auto& id : ids)
        if (signed_in_ && id == id_) found.push_back({id_, name_});
    post([done = std::move(done), found = std::move(found)]() mutable {
        if (done) done(std::move(found));
    });
}

// Any board's row: a kept game is found by its score.
bool OnDeviceGameServices::has_replay(const std::string&, const LeaderboardEntry& row) const {
    // Depends on the last load_scores, which fills kept_; before one has run, no row has a replay.
    return signed_in_ && row.user_id == id_ && kept_.count(row.value) > 0;
}

void OnDeviceGameServices::load_replay(const std::string& leaderboard_id, const LeaderboardEntry& row,
                                       ReplayLoaded done) {
    std::optional<std::vector<uint8_t>> found;
    // Copied out now, so a board load that rebuilds kept_ before the callback runs cannot change
    // it. has_replay has just found the score, so at() does not throw.
    if (has_replay(leaderboard_id, row)) found = kept_.at(row.value);
    post([done = std::move(done), found = std::move(found)]() mutable {
        if (done) done(std::move(found));
    });
}

}  // namespace lb
