// The board in Redis (`loadingbay-server --redis HOST:PORT`), for a board that outgrows one
// machine: any number of servers and verification workers share it.
//
//   PREFIX:player:ID   hash: token_hash, name
//   PREFIX:board       the all-time board: a sorted set of player ids by minus their best
//                      score, so that rank order (ascending) is best first and equal scores
//                      fall in id order
//   PREFIX:replay:ID   the replay behind the all-time best
//   PREFIX:days        hash: player id -> the UTC day (yyyymmdd) of the all-time best; a player
//                      missing from it (a best kept before days were) reads day 0
//   PREFIX:board:B, PREFIX:replay:B:ID, PREFIX:days:B   the same for any other board B (a
//                      day's: "daily-yyyymmdd")
//   PREFIX:games       hash: a game's digest (game_digest.h) -> the player who owns it
//   PREFIX:layout      "1" once the games kept before games had owners were given theirs
//   PREFIX:submissions stream of submissions, consumed by the group "verifiers"; a worker that
//                      dies holding one loses it to the next worker after claim_after_ms; a
//                      worker that finds the stream or group gone (Redis restarted empty) makes
//                      them again and says so in the log
//   PREFIX:workers     sorted set: worker name -> when it last asked for work (ms of Redis's own
//                      clock, so that the workers' clocks need not agree); a worker is alive
//                      while it was heard from within claim_after_ms, and forgotten after a day
//   PREFIX:sub:ID      hash: state, reason, score of a submission, kept for a day
//   PREFIX:shared:CODE hash: score, replay of a replay a player shared
//   PREFIX:shared      set of the codes given
// Every request is at most one round trip on a pooled connection of its own (redis_connection.h), and
// a top page asked again within the time keep_top_for() sets none (top_cache.h): the
// reads and the best-only update are Lua scripts, so concurrent submissions of a player cannot
// lower a best and a row's name comes with it.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "server/board_store.h"
#include "server/redis_connection.h"
#include "server/top_cache.h"

namespace lb::server {

// What a 202 (a queued score) survives with Redis's persistence settings (CONFIG GET
// appendonly, appendfsync and save): one line for the operator.
std::string redis_durability(const std::string& appendonly, const std::string& appendfsync, const std::string& save);

class RedisBoardStore final : public BoardStore {
public:
    static constexpr int kDefaultClaimAfterMs = 10000;

    // "host:port"; throws std::runtime_error when Redis cannot be reached. `claim_after_ms`: how
    // long a submission a worker took may stay unfinished before another worker takes it over.
    explicit RedisBoardStore(const std::string& address, std::string prefix = "lb",
                             int claim_after_ms = kDefaultClaimAfterMs);
    ~RedisBoardStore() override;

    bool add_player(const std::string& id, const std::string& token_hash) override;
    std::optional<PlayerRecord> player(const std::string& id) override;
    bool set_name(const std::string& id, const std::string& name) override;
    bool offer_best(const std::string& board, const std::string& id, int64_t score, const std::string& replay,
                    int32_t day) override;
    std::vector<BoardRow> top(const std::string& board, int count) override;
    std::vector<BoardRow> around(const std::string& board, const std::string& id, int each_side) override;
    std::optional<BoardRow> best(const std::string& board, const std::string& id) override;
    std::optional<std::string> best_replay(const std::string& board, const std::string& id) override;
    int64_t players_ranked(const std::string& board) override;
    std::string claim_game(const std::string& digest, const std::string& player) override;
    bool keep_shared(const std::string& code, int64_t score, const std::string& replay) override;
    std::optional<SharedReplay> shared(const std::string& code) override;
    int64_t shared_count() override;

    bool has_queue() const override { return true; }
    std::string enqueue(const Submission& s) override;
    std::optional<Submission> take(const std::string& worker, int wait_ms) override;
    void finish(const Submission& s, const SubmissionState& result) override;
    std::optional<SubmissionState> submission(const std::string& id) override;
    void leave(const std::string& worker) override;
    // One round trip: the stream's length, its group's pending entries and consumers, and the
    // workers heard from.
    std::optional<QueueFigures> queue_figures() override;

    // How long a top page read is given again to every ask (0, the default: never).
    void keep_top_for(std::chrono::milliseconds keep) { top_cache_ = std::make_unique<TopCache>(keep); }

    // What a 202 survives on this Redis (redis_durability), asked of it now.
    std::string durability();
    // Where the store's own log lines go (default: standard error).
    void set_log(std::function<void(const std::string&)> log) { log_ = std::move(log); }

    // Deletes every key under the prefix (tests).
    void clear_for_tests();
    // Many players in few round trips (benchmarks): ids from `first`, scores from `score_of`.
    void add_ranked_players_for_bench(int64_t first, int64_t count, int64_t (*score_of)(int64_t));

private:
    std::string board_key(const std::string& board) const;
    std::string replay_key(const std::string& board, const std::string& id) const;
    std::string days_key(const std::string& board) const;
    const std::string& sha_of(const char* source) const;
    RedisReply script(RedisConnection& c, const char* source, const std::vector<std::string>& keys,
                      const std::vector<std::string>& args);
    // Makes the stream and its group when missing; true when it made the group.
    bool make_group(RedisConnection& c);
    void own_kept_games(RedisConnection& c);
    std::optional<Submission> take_locked(const std::string& worker, int wait_ms);

    std::string host_;
    int port_ = 0;
    std::string prefix_;
    int claim_after_ms_;
    std::vector<std::pair<const char*, std::string>> shas_;  // each script's source and SHA-1
    std::unique_ptr<RedisPool> pool_;                        // everything but the blocking read
    std::mutex block_mutex_;
    std::unique_ptr<RedisConnection> block_conn_;  // the workers' blocking read of the stream
    std::function<void(const std::string&)> log_;
    std::unique_ptr<TopCache> top_cache_ = std::make_unique<TopCache>(std::chrono::milliseconds(0));
};

}  // namespace lb::server
