// The leaderboard's rules, apart from HTTP: registering an anonymous player, naming, taking a
// score with its replay, and the reads. The HTTP layer (http_api.h) turns requests into these
// calls and their results into status codes; tests call them directly too.
//
// A score enters the board only when its replay, played with this build's game rules, ends
// with exactly that score, and only for the player whose game it is: the first to send a game
// (game_digest.h) owns it on every board, and the same game from anyone else is a Conflict. With a store that has a
// queue (Redis), submit() only checks what is cheap to check and queues the submission; a worker (run_worker) verifies
// it later.
//
// Boards: the all-time board (kAllTimeBoard) and one for each day of the daily challenge
// ("daily-yyyymmdd", services/daily_challenge.h). A day's board takes only that day's game: a
// replay whose seed is the one this board serves for the day (daily_key.h: a keyed hash of the
// date, given from the day's start) and that uses no items, sent on the day itself or the day
// after (UTC, so a game begun before midnight still counts). The public seed of a day, which
// anyone can work out ahead, is refused.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/board_store.h"
#include "server/credentials.h"
#include "server/daily_key.h"
#include "server/rate_limiter.h"
#include "server/server_limits.h"
#include "server/wallet_store.h"

namespace lb::server {

enum class Status { Ok, Created, Queued, BadRequest, Unauthorized, Forbidden, NotFound, Conflict, Refused, TooMany };

template <class T>
struct Result {
    Status status = Status::Ok;
    std::string error;  // why, when not Ok/Created/Queued
    T value{};
    static Result fail(Status s, std::string why) { return {s, std::move(why), {}}; }
};

struct SubmitReply {
    bool improved = false;   // the board's best for the player rose
    int64_t best = 0;        // the player's best after it
    std::string submission;  // when queued
    std::string game;        // the game's digest (game_digest.h): what its reward is claimed by
    int64_t coins = -1;      // the player's wallet after the game's coins went in; -1: no wallets
};

// Plays a submission's replay and says whether it reaches the claimed score.
SubmissionState verify_submission(const Submission& s, const ReplayLimits& limits);

// Why a replay may not go on `board` when today (UTC) is `today` and the days' seeds are
// `key`'s; empty when it may.
std::string board_problem(const std::string& board, const ReplayStart& start, int32_t today, const DailyKey& key);

class BoardService {
public:
    // `today`: the UTC day, yyyymmdd (tests set it; unset: the system clock). `daily`: the
    // secret of the days' seeds (server_main.cpp loads it; unset: one of its own, drawn now).
    BoardService(BoardStore& store, ServerLimits limits, std::function<int32_t()> today = {},
                 DailyKey daily = DailyKey::fresh());

    // A board name as a client sends it: empty or "all" for the all-time board, or a day's
    // board of a real calendar day; anything else is a BadRequest.
    static Result<std::string> board_named(const std::string& name);

    Result<Credentials> register_player(const std::string& address);
    Result<std::string> set_name(const std::string& id, const std::string& token, const std::string& name);
    Result<SubmitReply> submit(const std::string& id, const std::string& token, int64_t score,
                               const std::string& replay_bytes, const std::string& board = kAllTimeBoard);
    Result<std::vector<BoardRow>> top(int count, const std::string& board = kAllTimeBoard);
    Result<std::vector<BoardRow>> around(const std::string& id, int each_side,
                                         const std::string& board = kAllTimeBoard);
    Result<BoardRow> best(const std::string& id, const std::string& board = kAllTimeBoard);
    Result<SubmissionState> submission(const std::string& id);
    // The seed of a day's challenge, given from the day's start (UTC) for today and yesterday,
    // the days whose boards take games: a day not yet begun is NotFound, an older one
    // Forbidden, a date that is no calendar day a BadRequest.
    Result<uint64_t> daily_seed(int32_t day);
    // A replay a player shares: played like a submission (it must reach the score it recorded)
    // and kept under a new short code, which it returns. Verified in the request on every
    // back end, so the code is known at once.
    Result<std::string> share_replay(const std::string& address, const std::string& replay_bytes);
    Result<SharedReplay> shared_replay(const std::string& code);

    // Where verified games put their coins (wallet_store.h); none: the board keeps no wallets.
    void set_wallets(WalletStore* wallets) { wallets_ = wallets; }
    // The player exists and the token is theirs.
    bool authentic(const std::string& id, const std::string& token) { return !check_player(id, token); }

    // Per-address request budget, for the HTTP layer's first look at a request.
    bool address_allowed(const std::string& address) { return per_address_.allow(address); }
    const ServerLimits& limits() const { return limits_; }
    int32_t today() const { return today_(); }
    BoardStore& store() { return store_; }

    // Verifies queued submissions until `stop` is set (the `--worker` loop).
    void run_worker(const std::string& name, const std::atomic<bool>& stop);

    // What plays a replay in place of verify_submission (tests: one that waits to be let go).
    void set_verifier(std::function<SubmissionState(const Submission&)> verifier) { verifier_ = std::move(verifier); }

private:
    std::optional<Result<SubmitReply>> check_player(const std::string& id, const std::string& token);
    SubmissionState verify_limited(const Submission& s);
    BoardRow shown(BoardRow row) const;
    // A verified game's coins into its player's wallet (once per game); the coins after, or -1.
    int64_t credit(const std::string& player, const Replay& replay, const std::string& digest,
                   const SubmissionState& verdict);

    BoardStore& store_;
    ServerLimits limits_;
    std::function<int32_t()> today_;
    DailyKey daily_;
    RateLimiter per_address_, per_player_submit_, per_address_register_, per_address_share_;
    // At most limits_.verifiers replays are played at once; the others wait their turn.
    std::mutex verify_mutex_;
    std::condition_variable verify_free_;
    int verifying_ = 0, max_verifying_;
    std::function<SubmissionState(const Submission&)> verifier_;
    WalletStore* wallets_ = nullptr;
};

}  // namespace lb::server
