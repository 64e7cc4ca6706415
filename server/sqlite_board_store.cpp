/*
 * Keeps the players, their best scores and replays, the owner of each game and the shared replays
 * in one SQLite file, and works out ranks from counts that triggers maintain. A public method
 * opens a Call, which takes the mutex, then gets a prepared statement from statement(), binds its
 * values in order and steps it. When the method returns, the Call resets the statements and lets
 * the mutex go. The mutex is not recursive, so a public method must not call another: work they
 * share sits in rank_locked, which needs a caller that holds a Call. The constructor migrates the
 * file before any Call exists.
 */
#include "server/sqlite_board_store.h"

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

#include "server/game_digest.h"

namespace lb::server {

// Values are bound by position: next_ starts at 1, SQLite's first parameter index, and goes up
// with each bind, so a chain of binds follows the ?1, ?2, ?3 numbering and not the places of the
// parameters in the text.
class SqliteBoardStore::Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite: cannot prepare: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    // sqlite3_reset ends the run and its read but keeps the bound values, so these are cleared
    // separately. A parameter that is not bound again then reads as NULL, not as the last caller's
    // value.
    Statement& reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        next_ = 1;
        return *this;
    }
    Statement& bind(const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary string may
        // be bound and be gone before step().
        sqlite3_bind_text(stmt_, next_++, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind_blob(const std::string& bytes) {
        sqlite3_bind_blob(stmt_, next_++, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int64_t v) {
        sqlite3_bind_int64(stmt_, next_++, v);
        return *this;
    }
    // True while there is a row; throws on an error.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    // False (and nothing changed) when a constraint refused the row.
    bool run_unless_constraint() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        // An extended result code has its primary code in the low byte, so one test covers a
        // duplicate key and a missing foreign key alike: SQLITE_CONSTRAINT_PRIMARYKEY is 1555, and
        // 1555 & 0xff is 19, SQLITE_CONSTRAINT.
        if ((rc & 0xff) == SQLITE_CONSTRAINT) return false;
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    // Serves both text and replays: reading the column as a blob with its byte count keeps zero
    // bytes inside it. SQLite gives a null pointer for NULL and for a zero-length blob, and both
    // come back as an empty string.
    std::string text(int col) const {
        const auto* p = sqlite3_column_blob(stmt_, col);
        return p ? std::string(static_cast<const char*>(p), size_t(sqlite3_column_bytes(stmt_, col))) : std::string();
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int next_ = 1;
};

// One call of the store: the connection to itself, and every statement reset when the call
// ends. A statement left on a row keeps its read open, and with it the file as it was then:
// the next call would read that old state, and its write would fail at once (SQLITE_BUSY) once
// another connection to the file (the wallets', a second server's) had written since.
class SqliteBoardStore::Call {
public:
    explicit Call(SqliteBoardStore& store) : store_(store), lock_(store.mutex_) {}
    // The body runs before lock_ is destroyed, so the statements are reset while the mutex is
    // still held. It also covers methods that return with rows unread and methods that throw.
    ~Call() {
        for (auto& entry : store_.statements_) entry.second->reset();
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

private:
    SqliteBoardStore& store_;
    std::lock_guard<std::mutex> lock_;
};

namespace {

// The counts behind a rank. Level L counts the board's scores by score >> (8 L): level 0 one row
// per score, level 3 one per 2^24 points. The players above a score are the counts of the
// higher keys at each level within the score's own bucket of the level above, so a rank reads
// at most 3 x 256 + 128 rows whatever the board's size. Triggers keep the counts in the same
// transaction as the scores, whoever writes them.
const char* kRankCounts[] = {
    "CREATE TABLE rank_counts(board TEXT NOT NULL, level INTEGER NOT NULL, key INTEGER NOT NULL, "
    "n INTEGER NOT NULL, PRIMARY KEY(board, level, key)) WITHOUT ROWID",
    "CREATE TRIGGER scores_counted_in AFTER INSERT ON scores BEGIN "
    "INSERT INTO rank_counts(board, level, key, n) VALUES(new.board, 0, new.score, 1), "
    "(new.board, 1, new.score >> 8, 1), (new.board, 2, new.score >> 16, 1), (new.board, 3, new.score >> 24, 1) "
    "ON CONFLICT(board, level, key) DO UPDATE SET n = n + 1; END",
    "CREATE TRIGGER scores_counted_out AFTER DELETE ON scores BEGIN "
    "UPDATE rank_counts SET n = n - 1 WHERE board = old.board AND level = 0 AND key = old.score; "
    "UPDATE rank_counts SET n = n - 1 WHERE board = old.board AND level = 1 AND key = old.score >> 8; "
    "UPDATE rank_counts SET n = n - 1 WHERE board = old.board AND level = 2 AND key = old.score >> 16; "
    "UPDATE rank_counts SET n = n - 1 WHERE board = old.board AND level = 3 AND key = old.score >> 24; END",
    "CREATE TRIGGER scores_counted_moved AFTER UPDATE OF board, score ON scores BEGIN "
    "UPDATE rank_counts SET n = n - 1 WHERE board = old.board AND level = 0 AND key = old.score; "
    "UPDATE rank_counts SET n = n - 1 WHERE board = old.board AND level = 1 AND key = old.score >> 8; "
    "UPDATE rank_counts SET n = n - 1 WHERE board = old.board AND level = 2 AND key = old.score >> 16; "
    "UPDATE rank_counts SET n = n - 1 WHERE board = old.board AND level = 3 AND key = old.score >> 24; "
    "INSERT INTO rank_counts(board, level, key, n) VALUES(new.board, 0, new.score, 1), "
    "(new.board, 1, new.score >> 8, 1), (new.board, 2, new.score >> 16, 1), (new.board, 3, new.score >> 24, 1) "
    "ON CONFLICT(board, level, key) DO UPDATE SET n = n + 1; END",
    "INSERT INTO rank_counts(board, level, key, n) "
    "SELECT board, 0, score, COUNT(*) FROM scores GROUP BY board, score UNION ALL "
    "SELECT board, 1, score >> 8, COUNT(*) FROM scores GROUP BY board, score >> 8 UNION ALL "
    "SELECT board, 2, score >> 16, COUNT(*) FROM scores GROUP BY board, score >> 16 UNION ALL "
    "SELECT board, 3, score >> 24, COUNT(*) FROM scores GROUP BY board, score >> 24",
};

}  // namespace

// SQLITE_OPEN_NOMUTEX turns off SQLite's own locking of the connection, so mutex_ has to keep the
// threads apart. When the constructor throws, the destructor does not run, so each failing path
// closes db_ itself.
SqliteBoardStore::SqliteBoardStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // A failed open can still hand back a handle that must be closed; for null this does
        // nothing. The message is copied first because it belongs to the handle.
        sqlite3_close(db_);
        throw std::runtime_error("cannot open the board " + path + ": " + why);
    }
    // A statement that meets another connection's lock keeps trying for up to 5000 ms before it
    // fails with SQLITE_BUSY. This is what lets a second server wait at BEGIN IMMEDIATE.
    sqlite3_busy_timeout(db_, 5000);
    try {
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        exec("PRAGMA foreign_keys=ON");
        // One transaction for the whole set-up, so a second server opening the file at the same
        // moment waits and then finds it done.
        exec("BEGIN IMMEDIATE");
        migrate(path);
        exec("COMMIT");
    } catch (...) {
        // Undoes a half-finished migration. Its result is ignored, since the failure may have come
        // before BEGIN. The statements are dropped next because sqlite3_close refuses a connection
        // that still has prepared ones.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        statements_.clear();
        sqlite3_close(db_);
        throw;
    }
}

// Brings the file to kSchemaVersion, one step at a time. Version 0 is every file from before
// the file said its version: one board ("best") or several ("scores") without rank counts.
// Version 1 kept no day with a best; its rows get day 0 ("not known").
void SqliteBoardStore::migrate(const std::string& path) {
    auto& v = statement("PRAGMA user_version");
    v.step();
    const int64_t version = v.integer(0);
    v.reset();
    // Thrown inside the set-up transaction, before any table is touched, so the rollback leaves
    // the newer file's tables as they were.
    if (version > kSchemaVersion)
        throw std::runtime_error("the board " + path + " is of layout " + std::to_string(version) +
                                 ", newer than this server's (" + std::to_string(kSchemaVersion) + ")");
    if (version == kSchemaVersion) return;
    // The steps build on each other. A new file reads as version 0, so it gets the tables, counts
    // and games first, then the day column, and is stamped 2. A file at version 1 takes just the
    // second step.
    if (version < 1) migrate_from_unversioned();
    if (version < 2) {
        exec("ALTER TABLE scores ADD COLUMN day INTEGER NOT NULL DEFAULT 0");
        // The day sits after the replay in a row, past its overflow pages: the board's order
        // holds it too, so the reads of rows stay within the index.
        exec("DROP INDEX IF EXISTS scores_order");
        exec("CREATE INDEX scores_order ON scores(board, score DESC, player ASC, day)");
    }
    exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
}

void SqliteBoardStore::migrate_from_unversioned() {
    exec(
        "CREATE TABLE IF NOT EXISTS players(id TEXT PRIMARY KEY, token_hash TEXT NOT NULL, "
        "name TEXT NOT NULL DEFAULT '')");
    // The key (board, player) allows one row per player and board, and is the conflict that
    // offer_best's upsert relies on. The reference makes a score for an unknown player a
    // constraint failure.
    exec(
        "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, player TEXT NOT NULL REFERENCES players(id), "
        "score INTEGER NOT NULL, replay BLOB NOT NULL, PRIMARY KEY(board, player))");
    exec("CREATE INDEX IF NOT EXISTS scores_order ON scores(board, score DESC, player ASC)");
    exec("CREATE TABLE IF NOT EXISTS shared(code TEXT PRIMARY KEY, score INTEGER NOT NULL, replay BLOB NOT NULL)");
    // A file of the one-board days: its bests become the all-time board's.
    auto& old = statement("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'best'");
    old.step();
    const bool one_board_file = old.integer(0) == 1;
    old.reset();  // a statement still stepping would hold the table
    if (one_board_file) {
        // OR IGNORE leaves a player's existing all-time row in place if there is one. The step
        // runs to its end, so the statement no longer holds the old table when it is dropped.
        statement(
            "INSERT OR IGNORE INTO scores(board, player, score, replay) SELECT ?, player, score, replay FROM best")
            .bind(std::string(kAllTimeBoard))
            .step();
        exec("DROP TABLE best");
    }
    // This follows the copy because its last statement counts the rows present at that moment,
    // while the triggers see only later changes. With the triggers in place before the copy, the
    // copied rows would be counted already and that last insert would hit existing keys.
    for (const char* sql : kRankCounts) exec(sql);
    // Every game already on a board belongs to the player it is kept for; of two players who
    // hold the same game, the one whose row came first.
    exec("CREATE TABLE games(digest TEXT PRIMARY KEY, player TEXT NOT NULL) WITHOUT ROWID");
    {
        // Rowid order together with OR IGNORE lets the first row win: if rows 3 and 8 hold the
        // same game, row 3's player gets the digest and row 8's insert changes nothing. A replay
        // that does not decode gives no digest and is skipped. The read is finished and reset
        // before the inserts begin.
        auto& kept = statement("SELECT player, replay FROM scores ORDER BY rowid");
        std::vector<std::pair<std::string, std::string>> owners;
        while (kept.step()) {
            const std::string bytes = kept.text(1);
            Replay replay;
            std::string error;
            if (decode_replay(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), replay, error))
                owners.emplace_back(game_digest(replay), kept.text(0));
        }
        kept.reset();
        for (const auto& [digest, player] : owners)
            statement("INSERT OR IGNORE INTO games(digest, player) VALUES(?, ?)").bind(digest).bind(player).step();
    }
}

SqliteBoardStore::~SqliteBoardStore() {
    // The statements must be finalized while the connection is open; left to the member's own
    // destructor they would outlast it, and sqlite3_close would refuse.
    statements_.clear();
    sqlite3_close(db_);
}

void SqliteBoardStore::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string why = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + why);
    }
}

// Finds a statement by the address of its SQL, not by its characters, so sql has to be a string
// literal or otherwise outlive the store; text built in a reused buffer could match the wrong
// entry. A hit is reset, so asking again for a statement that is still being read ends that read.
// The entries are held by pointer, so references given out earlier stay good when the vector
// grows.
SqliteBoardStore::Statement& SqliteBoardStore::statement(const char* sql) {
    for (auto& [text, s] : statements_)
        if (text == sql) return s->reset();
    statements_.emplace_back(sql, std::make_unique<Statement>(db_, sql));
    return statements_.back().second->reset();
}

// The primary key decides whether the id is free, with no separate look-up to race against. For a
// taken id the result is false and the stored token hash stays.
bool SqliteBoardStore::add_player(const std::string& id, const std::string& token_hash) {
    Call call(*this);
    return statement("INSERT INTO players(id, token_hash) VALUES(?, ?)")
        .bind(id)
        .bind(token_hash)
        .run_unless_constraint();
}

std::optional<PlayerRecord> SqliteBoardStore::player(const std::string& id) {
    Call call(*this);
    auto& s = statement("SELECT token_hash, name FROM players WHERE id = ?").bind(id);
    if (!s.step()) return std::nullopt;
    return PlayerRecord{id, s.text(0), s.text(1)};
}

bool SqliteBoardStore::set_name(const std::string& id, const std::string& name) {
    Call call(*this);
    statement("UPDATE players SET name = ? WHERE id = ?").bind(name).bind(id).step();
    // SQLite counts a matched row even if the name is the same as before, so false means that no
    // such player exists. The count belongs to the connection and must be read before the Call
    // ends.
    return sqlite3_changes(db_) == 1;
}

bool SqliteBoardStore::offer_best(const std::string& board, const std::string& id, int64_t score,
                                  const std::string& replay, int32_t day) {
    Call call(*this);
    // One statement: the higher of the kept and the offered score stays, whoever comes first.
    auto& s = statement(
        "INSERT INTO scores(board, player, score, replay, day) VALUES(?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(board, player) DO UPDATE SET score = excluded.score, replay = excluded.replay, "
        "day = excluded.day WHERE excluded.score > scores.score");
    // False here means that a constraint refused the row, such as a player id that is not in
    // players.
    if (!s.bind(board).bind(id).bind(score).bind_blob(replay).bind(int64_t(day)).run_unless_constraint()) return false;
    // Tells a new or raised best from an offer that lost: with 500 kept, an offer of 500 changes 0
    // rows and keeps the old replay and day, while 501 changes 1. Rows changed by the counting
    // triggers are not part of this number.
    return sqlite3_changes(db_) == 1;
}

// The rank is the row's place in the result, which agrees with rank_locked because both order by
// score downwards and then by player id upwards. Equal scores therefore get different ranks.
std::vector<BoardRow> SqliteBoardStore::top(const std::string& board, int count) {
    Call call(*this);
    auto& s = statement(
        "SELECT b.player, p.name, b.score, b.day FROM scores b JOIN players p ON p.id = b.player "
        "WHERE b.board = ? ORDER BY b.score DESC, b.player ASC LIMIT ?");
    s.bind(board).bind(int64_t(count));
    std::vector<BoardRow> rows;
    while (s.step())
        rows.push_back({int64_t(rows.size()) + 1, s.text(0), s.text(1), s.integer(2), int32_t(s.integer(3))});
    return rows;
}

// Returns 1 + the players with a higher score + those with the same score and a smaller id, and
// fills score and day. Without a row on this board it returns nothing and leaves both untouched.
std::optional<int64_t> SqliteBoardStore::rank_locked(const std::string& board, const std::string& id, int64_t& score,
                                                     int32_t& day) {
    // This statement stays on its row until the Call ends, which keeps one read of the file open.
    // The queries after it, in here and in the caller, so see the same state even if another
    // connection writes in between.
    auto& mine = statement("SELECT score FROM scores WHERE board = ? AND player = ?").bind(board).bind(id);
    if (!mine.step()) return std::nullopt;
    score = mine.integer(0);
    auto& when = statement("SELECT day FROM scores WHERE board = ? AND score = ? AND player = ?")
                     .bind(board)
                     .bind(score)
                     .bind(id);
    day = when.step() ? int32_t(when.integer(0)) : 0;
    // The four sums cover the higher scores without gap or overlap. For 70000 the keys are 0, 1,
    // 273 and 70000: level 3 takes keys above 0, level 2 keys 2 to 255 (scores 131072 to
    // 16777215), level 1 keys 274 to 511 (70144 to 131071), and level 0 scores 70001 to 70143.
    // SQLite gives shifts and | one precedence, from left to right and above comparisons, so ?2 >>
    // 24 << 8 | 255 is the last key of the bucket.
    auto& higher = statement(
        "SELECT (SELECT COALESCE(SUM(n), 0) FROM rank_counts WHERE board = ?1 AND level = 3 AND key > ?2 >> 24) + "
        "(SELECT COALESCE(SUM(n), 0) FROM rank_counts WHERE board = ?1 AND level = 2 AND key > ?2 >> 16 "
        "AND key <= (?2 >> 24 << 8 | 255)) + "
        "(SELECT COALESCE(SUM(n), 0) FROM rank_counts WHERE board = ?1 AND level = 1 AND key > ?2 >> 8 "
        "AND key <= (?2 >> 16 << 8 | 255)) + "
        "(SELECT COALESCE(SUM(n), 0) FROM rank_counts WHERE board = ?1 AND level = 0 AND key > ?2 "
        "AND key <= (?2 >> 8 << 8 | 255))");
    higher.bind(board).bind(score).step();
    const int64_t above = higher.integer(0);
    auto& ties = statement("SELECT COUNT(*) FROM scores WHERE board = ? AND score = ? AND player < ?")
                     .bind(board)
                     .bind(score)
                     .bind(id);
    ties.step();
    return above + ties.integer(0) + 1;
}

// Joins three parts, best first: up to each_side rows above, the player's own row, and up to
// each_side below. For rank 10 and each_side 2 these are 8, 9, 10, 11, 12; near either end of the
// board that side is shorter. A player without a score here gets an empty list.
std::vector<BoardRow> SqliteBoardStore::around(const std::string& board, const std::string& id, int each_side) {
    Call call(*this);
    int64_t score = 0;
    int32_t day = 0;
    const auto rank = rank_locked(board, id, score, day);
    if (!rank) return {};
    std::vector<BoardRow> above;
    // Sorted upwards, so that LIMIT keeps the nearest rows and not the top of the board. They
    // arrive as rank 9, then 8, and are turned round below.
    auto& up = statement(
        "SELECT b.player, p.name, b.score, b.day FROM scores b JOIN players p ON p.id = b.player "
        "WHERE b.board = ?4 AND (b.score > ?1 OR (b.score = ?1 AND b.player < ?2)) "
        "ORDER BY b.score ASC, b.player DESC LIMIT ?3");
    up.bind(score).bind(id).bind(int64_t(each_side)).bind(board);
    while (up.step())
        above.push_back(
            {*rank - int64_t(above.size()) - 1, up.text(0), up.text(1), up.integer(2), int32_t(up.integer(3))});
    std::vector<BoardRow> rows(above.rbegin(), above.rend());
    auto& me = statement("SELECT name FROM players WHERE id = ?").bind(id);
    rows.push_back({*rank, id, me.step() ? me.text(0) : std::string(), score, day});
    auto& down = statement(
        "SELECT b.player, p.name, b.score, b.day FROM scores b JOIN players p ON p.id = b.player "
        "WHERE b.board = ?4 AND (b.score < ?1 OR (b.score = ?1 AND b.player > ?2)) "
        "ORDER BY b.score DESC, b.player ASC LIMIT ?3");
    down.bind(score).bind(id).bind(int64_t(each_side)).bind(board);
    for (int64_t r = *rank + 1; down.step(); ++r)
        rows.push_back({r, down.text(0), down.text(1), down.integer(2), int32_t(down.integer(3))});
    return rows;
}

std::optional<BoardRow> SqliteBoardStore::best(const std::string& board, const std::string& id) {
    Call call(*this);
    int64_t score = 0;
    int32_t day = 0;
    const auto rank = rank_locked(board, id, score, day);
    if (!rank) return std::nullopt;
    auto& me = statement("SELECT name FROM players WHERE id = ?").bind(id);
    return BoardRow{*rank, id, me.step() ? me.text(0) : std::string(), score, day};
}

std::optional<std::string> SqliteBoardStore::best_replay(const std::string& board, const std::string& id) {
    Call call(*this);
    auto& s = statement("SELECT replay FROM scores WHERE board = ? AND player = ?").bind(board).bind(id);
    if (!s.step()) return std::nullopt;
    return s.text(0);
}

// Each score is counted once at every level, so any level sums to the number of players; level 3
// has the widest buckets and so the fewest rows to add. An empty board gives 0 through COALESCE.
int64_t SqliteBoardStore::players_ranked(const std::string& board) {
    Call call(*this);
    auto& s = statement("SELECT COALESCE(SUM(n), 0) FROM rank_counts WHERE board = ? AND level = 3").bind(board);
    s.step();
    return s.integer(0);
}

// The first claim of a digest stays. The insert does nothing when the game is taken, and the
// select then gives the owner either way, so the caller learns whether the game is its own by
// comparing the result with its player id.
std::string SqliteBoardStore::claim_game(const std::string& digest, const std::string& player) {
    Call call(*this);
    statement("INSERT OR IGNORE INTO games(digest, player) VALUES(?, ?)").bind(digest).bind(player).step();
    auto& owner = statement("SELECT player FROM games WHERE digest = ?").bind(digest);
    return owner.step() ? owner.text(0) : std::string();
}

// False when the code is already in use; the replay kept under it is not replaced.
bool SqliteBoardStore::keep_shared(const std::string& code, int64_t score, const std::string& replay) {
    Call call(*this);
    return statement("INSERT INTO shared(code, score, replay) VALUES(?, ?, ?)")
        .bind(code)
        .bind(score)
        .bind_blob(replay)
        .run_unless_constraint();
}

std::optional<SharedReplay> SqliteBoardStore::shared(const std::string& code) {
    Call call(*this);
    auto& s = statement("SELECT score, replay FROM shared WHERE code = ?").bind(code);
    if (!s.step()) return std::nullopt;
    return SharedReplay{s.integer(0), s.text(1)};
}

int64_t SqliteBoardStore::shared_count() {
    Call call(*this);
    auto& s = statement("SELECT COUNT(*) FROM shared");
    s.step();
    return s.integer(0);
}

// Each inserted score also fires the counting triggers, so ranks are right once this returns. The
// ids of the range must be new, since a duplicate makes step() throw.
void SqliteBoardStore::add_ranked_players_for_bench(int64_t first, int64_t count, int64_t (*score_of)(int64_t)) {
    Call call(*this);
    exec("BEGIN");
    for (int64_t i = first; i < first + count; ++i) {
        char id[40];
        // 32 hex digits and the end mark fit the 40 bytes. The zero padding makes the ids sort as
        // their numbers do, so among equal scores the lower i ranks first.
        std::snprintf(id, sizeof id, "%032llx", static_cast<unsigned long long>(i));
        statement("INSERT INTO players(id, token_hash) VALUES(?, 'x')").bind(std::string(id)).step();
        statement("INSERT INTO scores(board, player, score, replay) VALUES(?, ?, ?, x'')")
            .bind(std::string(kAllTimeBoard))
            .bind(std::string(id))
            .bind(score_of(i))
            .step();
    }
    exec("COMMIT");
}

}  // namespace lb::server
