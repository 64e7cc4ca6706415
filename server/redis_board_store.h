// The board in Redis (`loadingbay-server --redis HOST:PORT`), for a board that outgrows one
// machine: any number of servers and verification workers share it.
//
//   PREFIX:player:ID   hash: token_hash, name
//   PREFIX:board       the all-time board: a sorted set of player ids by minus their best
//                      score, so that rank order (ascending) is best first and equal scores
//                      fall in id order
//   PREFIX:replay:ID   the replay behind the all-time best
//   PREFIX:board:B, PREFIX:replay:B:ID   the same for any other board B (a day's: "daily-yyyymmdd")
//   PREFIX:submissions stream of submissions, consumed by the group "verifiers"; a worker that
//                      dies holding one loses it to the next worker after a minute
//   PREFIX:sub:ID      hash: state, reason, score of a submission, kept for a day
//   PREFIX:shared:CODE hash: score, replay of a replay a player shared
//   PREFIX:shared      set of the codes given
// The best-only update is one Lua script, so concurrent submissions of a player cannot lower
// it. Every value travels as a separate argument of the command (never spliced into one).
#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "server/board_store.h"

struct redisContext;
struct redisReply;

namespace lb::server {

class RedisBoardStore final : public BoardStore {
public:
    // "host:port"; throws std::runtime_error when Redis cannot be reached.
    explicit RedisBoardStore(const std::string& address, std::string prefix = "lb");
    ~RedisBoardStore() override;

    bool add_player(const std::string& id, const std::string& token_hash) override;
    std::optional<PlayerRecord> player(const std::string& id) override;
    bool set_name(const std::string& id, const std::string& name) override;
    bool offer_best(const std::string& board, const std::string& id, int64_t score, const std::string& replay) override;
    std::vector<BoardRow> top(const std::string& board, int count) override;
    std::vector<BoardRow> around(const std::string& board, const std::string& id, int each_side) override;
    std::optional<BoardRow> best(const std::string& board, const std::string& id) override;
    std::optional<std::string> best_replay(const std::string& board, const std::string& id) override;
    int64_t players_ranked(const std::string& board) override;
    bool keep_shared(const std::string& code, int64_t score, const std::string& replay) override;
    std::optional<SharedReplay> shared(const std::string& code) override;
    int64_t shared_count() override;

    bool has_queue() const override { return true; }
    std::string enqueue(const Submission& s) override;
    std::optional<Submission> take(const std::string& worker, int wait_ms) override;
    void finish(const Submission& s, const SubmissionState& result) override;
    std::optional<SubmissionState> submission(const std::string& id) override;

    // Deletes every key under the prefix (tests).
    void clear_for_tests();
    // Many players in few round trips (benchmarks): ids from `first`, scores from `score_of`.
    void add_ranked_players_for_bench(int64_t first, int64_t count, int64_t (*score_of)(int64_t));

    class Connection;

private:
    std::vector<BoardRow> rows_from(int64_t first_rank, redisReply* range);
    std::string board_key(const std::string& board) const;
    std::string replay_key(const std::string& board, const std::string& id) const;

    std::string host_;
    int port_ = 0;
    std::string prefix_;
    std::mutex mutex_, block_mutex_;
    std::unique_ptr<Connection> conn_;        // everything but the blocking read
    std::unique_ptr<Connection> block_conn_;  // the workers' blocking read of the stream
};

}  // namespace lb::server
