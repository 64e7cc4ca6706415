// The board in one SQLite file (the default: `loadingbay-server --db FILE`). One connection
// behind a mutex, in WAL mode; every statement is prepared once with bound parameters, so no
// value a player sends is ever part of the SQL text. Every board's bests are in one table keyed
// by (board, player), each with the UTC day it was set on, and counts of its scores beside it
// (rank_counts) from which a rank is read without walking the board. The file says its layout
// in PRAGMA user_version; an older file (one board in a table "best", several boards without
// the counts, or bests without their day) is brought to this layout when it is opened, and a
// newer one is refused.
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

    // Many players at once in one transaction (benchmarks and tools): ids and token hashes
    // made up from `first` on, each with a best score from `score_of`.
    void add_ranked_players_for_bench(int64_t first, int64_t count, int64_t (*score_of)(int64_t));

    // The layout this server writes (PRAGMA user_version).
    static constexpr int64_t kSchemaVersion = 2;

private:
    class Statement;
    class Call;
    Statement& statement(const char* sql);
    std::optional<int64_t> rank_locked(const std::string& board, const std::string& id, int64_t& score, int32_t& day);
    void exec(const char* sql);
    void migrate(const std::string& path);
    void migrate_from_unversioned();

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::vector<std::pair<const char*, std::unique_ptr<Statement>>> statements_;
};

}  // namespace lb::server
