// The board in one SQLite file (the default: `loadingbay-server --db FILE`). One connection
// behind a mutex, in WAL mode; every statement is prepared once with bound parameters, so no
// value a player sends is ever part of the SQL text. Every board's bests are in one table keyed
// by (board, player); a file from before there were several boards (its table "best") is
// moved into it, as the all-time board, when it is opened.
#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "server/board_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace lb::server {

class SqliteBoardStore final : public BoardStore {
public:
    // Throws std::runtime_error when the file cannot be opened or set up.
    explicit SqliteBoardStore(const std::string& path);
    ~SqliteBoardStore() override;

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

    // Many players at once in one transaction (benchmarks and tools): ids and token hashes
    // made up from `first` on, each with a best score from `score_of`.
    void add_ranked_players_for_bench(int64_t first, int64_t count, int64_t (*score_of)(int64_t));

private:
    class Statement;
    Statement& statement(const char* sql);
    std::optional<int64_t> rank_locked(const std::string& board, const std::string& id, int64_t& score);
    void exec(const char* sql);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::vector<std::pair<const char*, std::unique_ptr<Statement>>> statements_;
};

}  // namespace lb::server
