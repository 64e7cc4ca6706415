// What the leaderboard keeps, behind one interface with two back ends: SQLite in one file
// (sqlite_board_store.h, the default) and Redis (redis_board_store.h) for a board that outgrows
// one machine. Both pass one contract test (tests/server/board_store_contract_test.cpp).
//
// A store keeps several boards, each named by its board id (kAllTimeBoard, "all", and a board
// for each day of the daily challenge, "daily-yyyymmdd": services/daily_challenge.h); players
// and names are shared by all of them. A board holds each player's best verified score only. Rows are ordered by score,
// highest first; equal scores by player id, so every back end gives the same ranks. A queue of submissions waiting for
// verification is part of the store where the back end has one (Redis: a stream any number of `--worker`s consume); the
// SQLite server verifies in the request itself.
//
// Every method is safe to call from several threads at once.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/daily_challenge.h"

namespace lb::server {

struct BoardRow {
    int64_t rank = 0;  // 1 for the best
    std::string id;
    std::string name;  // the display name, or empty when the player set none
    int64_t score = 0;
    int32_t day = 0;  // the UTC day (yyyymmdd) the best was set; 0 for a best kept before days were
};

struct PlayerRecord {
    std::string id;
    std::string token_hash;
    std::string name;
};

// A submission waiting for, or done with, verification.
struct Submission {
    std::string id;  // given by the store on enqueue
    std::string player;
    int64_t score = 0;                  // claimed
    std::string replay;                 // the replay's bytes
    std::string board = kAllTimeBoard;  // the board it is for
    int32_t day = 0;                    // the UTC day it was sent (yyyymmdd); 0: unknown
};

struct SubmissionState {
    enum State { Queued, Accepted, Refused } state = Queued;
    std::string reason;  // when refused
    int64_t score = 0;   // when accepted
    int64_t coins = 0;   // when accepted: the coins the game collected
};

// The verification queue as a whole, shared by every server and worker on one store.
struct QueueFigures {
    int64_t length = 0;         // submissions in the queue: waiting, or taken and not finished
    int64_t pending = 0;        // of them, taken by a worker and not finished
    int64_t consumers = 0;      // workers the queue knows: every one that ever took a submission
    int64_t workers_seen = 0;   // workers that said they were there within the last day
    int64_t workers_alive = 0;  // of them, heard from within the time after which their work is taken over
};

struct SharedReplay {
    int64_t score = 0;
    std::string replay;  // the replay's bytes
};

class BoardStore {
public:
    virtual ~BoardStore() = default;

    // False when the id is taken.
    virtual bool add_player(const std::string& id, const std::string& token_hash) = 0;
    virtual std::optional<PlayerRecord> player(const std::string& id) = 0;
    virtual bool set_name(const std::string& id, const std::string& name) = 0;

    // Keeps the score (and its replay and the UTC day, yyyymmdd, it was set on) when it beats the
    // player's best on the board; true when it did. Atomic: of concurrent submissions of one
    // player the highest stays, with its own replay and day.
    virtual bool offer_best(const std::string& board, const std::string& id, int64_t score, const std::string& replay,
                            int32_t day) = 0;
    virtual std::vector<BoardRow> top(const std::string& board, int count) = 0;
    // The player's row with up to `each_side` rows above and below it; empty when not ranked.
    virtual std::vector<BoardRow> around(const std::string& board, const std::string& id, int each_side) = 0;
    virtual std::optional<BoardRow> best(const std::string& board, const std::string& id) = 0;
    virtual std::optional<std::string> best_replay(const std::string& board, const std::string& id) = 0;
    virtual int64_t players_ranked(const std::string& board) = 0;

    // Who owns a game (its digest: game_digest.h): the first player to claim it, on every board
    // at once. Returns the owner after the claim, so `player` when the game was free or theirs.
    virtual std::string claim_game(const std::string& digest, const std::string& player) = 0;

    // The verification queue; has_queue() false: enqueue is never called.
    virtual bool has_queue() const { return false; }
    virtual std::string enqueue(const Submission& s) { return {}; }
    // The next submission for this worker, waiting up to wait_ms; nothing when none came.
    virtual std::optional<Submission> take(const std::string& worker, int wait_ms) { return std::nullopt; }
    virtual void finish(const Submission& s, const SubmissionState& result) {}
    virtual std::optional<SubmissionState> submission(const std::string& id) { return std::nullopt; }
    // A worker that stops says so, so that it is no longer counted alive.
    virtual void leave(const std::string& worker) {}
    // The queue as every process sees it; nothing when the store has none.
    virtual std::optional<QueueFigures> queue_figures() { return std::nullopt; }

    // Replays players shared (POST /v1/replays), each under a short random code, kept with the
    // score it was verified to reach. False when the code is taken (the caller draws another).
    virtual bool keep_shared(const std::string& code, int64_t score, const std::string& replay) = 0;
    virtual std::optional<SharedReplay> shared(const std::string& code) = 0;
    virtual int64_t shared_count() = 0;
};

}  // namespace lb::server
