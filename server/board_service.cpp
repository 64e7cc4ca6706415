/*
 * Turns each client request into a few checks, some store calls and a Result that carries a
 * status, an error text and a value. A game passes from submit() through decoding, the rules
 * check, the day check and the claim. It is then either queued for run_worker() or played at once,
 * and both routes meet in verify_limited() and end in the store's offer_best(). Shared replays use
 * the same slots for playing but reach no board. Request threads and workers share the store, the
 * rate limiters and the count of running verifications, and only that count is guarded by a mutex
 * here.
 */
#include "server/board_service.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/random.h"
#include "replay/replay_player.h"
#include "server/game_digest.h"
#include "server/player_name.h"
#include "server/server_log.h"

namespace lb::server {

// Three gates in rising order of cost: the bytes must decode within the limits, the replay's start
// must match this build's rules, and only then is the game played. The first gate that fails
// supplies the reason. An accepted state carries the score that the play reached, which callers
// store in place of the claimed one.
SubmissionState verify_submission(const Submission& s, const ReplayLimits& limits) {
    auto refused = [](std::string why) { return SubmissionState{SubmissionState::Refused, std::move(why), 0}; };
    Replay replay;
    std::string error;
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.replay.data());
    if (!decode_replay(bytes, s.replay.size(), replay, error, limits)) return refused(error);
    if (std::string mismatch = replay_rules_mismatch(replay.start); !mismatch.empty()) return refused(mismatch);
    const ReplayVerdict v = verify_replay(replay);
    if (!v.ok) return refused(v.error);
    // The scores must be equal, not merely high enough: a claim of 1200 for a replay that ends
    // with 1300 is refused just like the reverse.
    if (v.score != s.score)
        return refused("the replay ends with " + std::to_string(v.score) + " points, not " + std::to_string(s.score));
    return {SubmissionState::Accepted, {}, v.score};
}

// A board that names no day sets no conditions, so the all-time board gets an empty answer at
// once. For a day's board the date is checked first, then the seed, then the items. With today at
// 20250310, the boards 20250310 and 20250309 go on to the seed check and 20250308 is refused.
std::string board_problem(const std::string& board, const ReplayStart& start, int32_t today, const DailyKey& key) {
    const auto day = daily_server_board_day(board);
    if (!day) return {};
    const std::string name = "the daily challenge of " + std::to_string(*day);
    if (*day != today && *day != day_before(today))
        return name + " is not open: today is " + std::to_string(today) + " (UTC)";
    // The replay keeps the generator's state once seeded, which the served seed makes.
    if (start.seed != Random(key.seed(*day)).state()) return "the replay is not " + name + " as this board serves it";
    // Any one of the three item flags is enough to refuse, so that games on a day's board all
    // start on equal terms.
    if (start.truck_slow || start.fever_more || start.clear_bomb) return "a game of " + name + " uses no items";
    return {};
}

// An empty name and "all" come out as the same board id, so the store sees a single all-time
// board. Callers must pass the returned value on to the store, not the name the client sent.
Result<std::string> BoardService::board_named(const std::string& name) {
    if (name.empty() || name == kAllTimeBoard) return {Status::Ok, {}, kAllTimeBoard};
    if (daily_server_board_day(name)) return {Status::Ok, {}, name};
    return Result<std::string>::fail(Status::BadRequest, "board must be \"all\" or \"daily-yyyymmdd\"");
}

// An unset `today` falls back to the system's UTC day. With no positive verifier count there is
// one slot per hardware thread. hardware_concurrency() may return 0 when it cannot tell, and the
// max with 1 matters then: with no slots at all, verify_limited() would wait for ever.
BoardService::BoardService(BoardStore& store, ServerLimits limits, std::function<int32_t()> today, DailyKey daily)
    : store_(store),
      limits_(limits),
      today_(today ? std::move(today) : std::function<int32_t()>(utc_today)),
      daily_(std::move(daily)),
      per_address_(limits.address_per_second, limits.address_burst),
      per_player_submit_(limits.submit_per_second, limits.submit_burst),
      per_address_register_(limits.register_per_second, limits.register_burst),
      per_address_share_(limits.share_per_second, limits.share_burst),
      max_verifying_(limits.verifiers > 0 ? limits.verifiers : int(std::max(1u, std::thread::hardware_concurrency()))) {
}

Result<Credentials> BoardService::register_player(const std::string& address) {
    if (!per_address_register_.allow(address))
        return Result<Credentials>::fail(Status::TooMany, "too many new players from this address");
    // add_player() returns false when the id is taken, so a clash draws fresh credentials, three
    // times at the most. The store is given only the token's hash. The token itself leaves in this
    // reply and cannot be had from the store later, so the client has to keep it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Credentials c = new_credentials();
        if (store_.add_player(c.id, token_hash(c.token))) return {Status::Created, {}, std::move(c)};
    }
    throw std::runtime_error("could not draw a free player id");
}

// Returns nothing when the player and token match, and the ready-made failure otherwise, so
// callers write `if (auto bad = ...)`. An id of the wrong shape is turned away before the store is
// asked.
std::optional<Result<SubmitReply>> BoardService::check_player(const std::string& id, const std::string& token) {
    // One answer for an unknown player and a wrong token: a caller learns nothing of which ids exist.
    const auto fail = Result<SubmitReply>::fail(Status::Unauthorized, "unknown player or wrong token");
    if (!looks_like_player_id(id)) return fail;
    auto rec = store_.player(id);
    const std::string offered = token_hash(token);
    // The comparison runs for an unknown id too, against a text of the same length, so that the
    // time taken does not tell the two cases apart. The `!rec` at the end refuses the unknown id
    // whatever the comparison said, and it must stay last or the comparison would be skipped.
    if (!same_secret(offered, rec ? rec->token_hash : std::string(offered.size(), '0')) || !rec) return fail;
    return std::nullopt;
}

Result<std::string> BoardService::set_name(const std::string& id, const std::string& token, const std::string& name) {
    // check_player() answers with a Result of another type, so only its status and error are
    // carried over.
    if (auto bad = check_player(id, token)) return Result<std::string>::fail(bad->status, bad->error);
    if (std::string why = name_problem(name); !why.empty()) return Result<std::string>::fail(Status::BadRequest, why);
    if (!store_.set_name(id, name)) return Result<std::string>::fail(Status::NotFound, "unknown player");
    return {Status::Ok, {}, name};
}

// Takes one of max_verifying_ slots, plays the replay without holding the mutex, and gives the
// slot back on every way out. Requests and workers of this service share the slots, so a caller
// may block here until another verification ends.
SubmissionState BoardService::verify_limited(const Submission& s) {
    {
        std::unique_lock lock(verify_mutex_);
        // The condition is tested again after each wake, since a waiter can wake without cause or
        // find the slot already taken by another thread.
        verify_free_.wait(lock, [&] { return verifying_ < max_verifying_; });
        ++verifying_;
    }
    SubmissionState result;
    try {
        result = verifier_ ? verifier_(s) : verify_submission(s, limits_.replay);
    } catch (...) {
        // The slot has to be returned before the exception goes on. Otherwise each throwing
        // verification would use one up for good: with two slots, two failures would leave later
        // callers waiting without end.
        std::lock_guard lock(verify_mutex_);
        --verifying_;
        verify_free_.notify_one();
        throw;
    }
    std::lock_guard lock(verify_mutex_);
    --verifying_;
    verify_free_.notify_one();
    return result;
}

Result<SubmitReply> BoardService::submit(const std::string& id, const std::string& token, int64_t score,
                                         const std::string& replay_bytes, const std::string& board) {
    using R = Result<SubmitReply>;
    // The token is checked before the player's budget is touched, so that requests with a wrong
    // token cannot use up the allowance of the player they name.
    if (auto bad = check_player(id, token)) return *bad;
    if (!per_player_submit_.allow(id))
        return R::fail(Status::TooMany, "too many scores from this player; wait a little");
    if (score < 1 || score > INT32_MAX) return R::fail(Status::BadRequest, "the score must be 1 or more");
    if (replay_bytes.size() > limits_.replay.max_bytes)
        return R::fail(Status::Refused,
                       "the replay is larger than " + std::to_string(limits_.replay.max_bytes) + " bytes");
    auto named = board_named(board);
    if (named.status != Status::Ok) return R::fail(named.status, named.error);
    // The day is read once and kept in the submission. The board check and the stored row
    // therefore use the same date, even when midnight passes while the game is being verified.
    Submission s{{}, id, score, replay_bytes, named.value, today_()};
    // The cheap checks first; then a worker plays it (a queue) or this request does.
    Replay replay;
    std::string error;
    if (!decode_replay(reinterpret_cast<const uint8_t*>(replay_bytes.data()), replay_bytes.size(), replay, error,
                       limits_.replay))
        return R::fail(Status::Refused, error);
    if (std::string mismatch = replay_rules_mismatch(replay.start); !mismatch.empty())
        return R::fail(Status::Refused, mismatch);
    if (std::string why = board_problem(s.board, replay.start, s.day, daily_); !why.empty())
        return R::fail(Status::Refused, why);
    // Claimed before it is played, so of two players sending one game the first keeps it
    // whichever verification ends first.
    if (store_.claim_game(game_digest(replay), id) != id)
        return R::fail(Status::Conflict, "this game was sent to the board by another player");
    if (store_.has_queue()) {
        SubmitReply reply;
        reply.submission = store_.enqueue(s);
        return {Status::Queued, {}, reply};
    }
    const SubmissionState verdict = verify_limited(s);
    if (verdict.state != SubmissionState::Accepted) return R::fail(Status::Refused, verdict.reason);
    SubmitReply reply;
    // A verified score that does not beat the player's best is still Ok. With a best of 900, a
    // game of 700 answers improved = false and best = 900, because the best is read back from the
    // store after the offer.
    reply.improved = store_.offer_best(s.board, id, verdict.score, replay_bytes, s.day);
    reply.best = store_.best(s.board, id).value_or(BoardRow{}).score;
    return {Status::Ok, {}, reply};
}

void BoardService::run_worker(const std::string& name, const std::atomic<bool>& stop) {
    // A store away for long is said once, and again every half a minute while it stays away.
    std::string last_failure;
    auto last_said = std::chrono::steady_clock::time_point{};
    while (!stop) {
        try {
            // The wait is limited to 500 ms so that an idle worker returns to the loop's test and
            // notices `stop` soon after it is set.
            auto s = store_.take(name, 500);
            if (!last_failure.empty()) {
                log_line("worker " + name + ": the store answers again");
                last_failure.clear();
            }
            if (!s) continue;
            SubmissionState result = verify_limited(*s);
            if (result.state == SubmissionState::Accepted)
                // The day it was sent, not the day a worker got to it; an entry from before
                // submissions said their day takes today.
                store_.offer_best(s->board, s->player, result.score, s->replay, s->day ? s->day : today_());
            // Finished only after the score was offered. If the store fails between the two, the
            // submission is still pending and is played again, and the repeated offer changes
            // nothing because an equal score does not beat the best.
            store_.finish(*s, result);
        } catch (const std::exception& e) {
            // The store is away (Redis restarting): the submission stays pending and is taken again.
            const auto now = std::chrono::steady_clock::now();
            // A new message is logged at once, while a repeated one waits for 30 seconds to pass.
            // With the half-second pause below, an unchanged failure could otherwise fill the log
            // with about sixty lines in that time.
            if (e.what() != last_failure || now - last_said > std::chrono::seconds(30)) {
                log_failure("worker " + name, e.what());
                last_failure = e.what();
                last_said = now;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }
    // The goodbye has its own try, since a store that is away at shutdown would otherwise throw
    // out of the worker's loop function.
    try {
        store_.leave(name);
    } catch (const std::exception& e) {
        log_failure("worker " + name + ": saying it stops", e.what());
    }
}

// The replay is decoded here first because the score to verify is read from it. No game is claimed
// and no board is touched, so a replay may be shared by someone other than the player who owns the
// game.
Result<std::string> BoardService::share_replay(const std::string& address, const std::string& replay_bytes) {
    using R = Result<std::string>;
    if (!per_address_share_.allow(address)) return R::fail(Status::TooMany, "too many shared replays; wait a little");
    if (replay_bytes.size() > limits_.replay.max_bytes)
        return R::fail(Status::Refused,
                       "the replay is larger than " + std::to_string(limits_.replay.max_bytes) + " bytes");
    Replay replay;
    std::string error;
    if (!decode_replay(reinterpret_cast<const uint8_t*>(replay_bytes.data()), replay_bytes.size(), replay, error,
                       limits_.replay))
        return R::fail(Status::Refused, error);
    // The score it claims is the one it recorded; a replay that does not reach it is not kept.
    const SubmissionState verdict = verify_limited(Submission{{}, {}, replay.final_score, replay_bytes});
    if (verdict.state != SubmissionState::Accepted) return R::fail(Status::Refused, verdict.reason);
    // keep_shared() returns false when the code is taken, and another is then drawn, up to three
    // times. The score kept is the one the play reached.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string code = new_share_code();
        if (store_.keep_shared(code, verdict.score, replay_bytes)) return {Status::Created, {}, std::move(code)};
    }
    throw std::runtime_error("could not draw a free share code");
}

Result<SharedReplay> BoardService::shared_replay(const std::string& code) {
    if (!looks_like_share_code(code)) return Result<SharedReplay>::fail(Status::BadRequest, "not a share code");
    auto kept = store_.shared(code);
    if (!kept) return Result<SharedReplay>::fail(Status::NotFound, "no replay is shared under this code");
    return {Status::Ok, {}, std::move(*kept)};
}

// Dates written yyyymmdd compare as plain numbers in calendar order, for example 20241231 <
// 20250101, so two comparisons pick out today and yesterday. The calendar check comes first
// because a number such as 20250231 would also fit into that order.
Result<uint64_t> BoardService::daily_seed(int32_t day) {
    using R = Result<uint64_t>;
    if (!is_calendar_day(day)) return R::fail(Status::BadRequest, "the day must be a calendar day, yyyymmdd");
    const int32_t today = today_();
    const std::string name = "the daily challenge of " + std::to_string(day);
    if (day > today)
        return R::fail(Status::NotFound, name + " has not begun: today is " + std::to_string(today) + " (UTC)");
    if (day < day_before(today))
        return R::fail(Status::Forbidden, name + " is closed: only today's and yesterday's seeds are given (today is " +
                                              std::to_string(today) + ", UTC)");
    return {Status::Ok, {}, daily_.seed(day)};
}

// Fills in a default name for display only. The row is a copy, so the store goes on holding an
// empty name for a player who set none.
BoardRow BoardService::shown(BoardRow row) const {
    if (row.name.empty()) row.name = default_name(row.id);
    return row;
}

Result<std::vector<BoardRow>> BoardService::top(int count, const std::string& board) {
    if (count < 1 || count > limits_.max_top)
        return Result<std::vector<BoardRow>>::fail(Status::BadRequest,
                                                   "n must be 1.." + std::to_string(limits_.max_top));
    auto named = board_named(board);
    if (named.status != Status::Ok) return Result<std::vector<BoardRow>>::fail(named.status, named.error);
    auto rows = store_.top(named.value, count);
    for (auto& r : rows) r = shown(std::move(r));
    return {Status::Ok, {}, std::move(rows)};
}

Result<std::vector<BoardRow>> BoardService::around(const std::string& id, int each_side, const std::string& board) {
    using R = Result<std::vector<BoardRow>>;
    if (each_side < 0 || each_side > limits_.max_each_side)
        return R::fail(Status::BadRequest, "n must be 0.." + std::to_string(limits_.max_each_side));
    if (!looks_like_player_id(id)) return R::fail(Status::BadRequest, "not a player id");
    auto named = board_named(board);
    if (named.status != Status::Ok) return R::fail(named.status, named.error);
    auto rows = store_.around(named.value, id, each_side);
    // A ranked player's answer holds at least their own row, even with each_side at 0, so an empty
    // list can only mean that the player is not on this board.
    if (rows.empty()) return R::fail(Status::NotFound, "the player has no score on the board");
    for (auto& r : rows) r = shown(std::move(r));
    return {Status::Ok, {}, std::move(rows)};
}

Result<BoardRow> BoardService::best(const std::string& id, const std::string& board) {
    if (!looks_like_player_id(id)) return Result<BoardRow>::fail(Status::BadRequest, "not a player id");
    auto named = board_named(board);
    if (named.status != Status::Ok) return Result<BoardRow>::fail(named.status, named.error);
    auto row = store_.best(named.value, id);
    if (!row) return Result<BoardRow>::fail(Status::NotFound, "the player has no score on the board");
    return {Status::Ok, {}, shown(*row)};
}

Result<SubmissionState> BoardService::submission(const std::string& id) {
    // Without a queue submit() hands out no submission ids, so this answer tells the client that
    // there is nothing to poll for.
    if (!store_.has_queue())
        return Result<SubmissionState>::fail(Status::NotFound, "this board verifies at once; nothing is queued");
    auto s = store_.submission(id);
    if (!s) return Result<SubmissionState>::fail(Status::NotFound, "no such submission");
    return {Status::Ok, {}, *s};
}

}  // namespace lb::server
