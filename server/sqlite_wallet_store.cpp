/*
 * Keeps each player's coins and goods, and remembers credited games and purchases so that a
 * repeated request does not pay or charge twice. A public method takes the mutex, opens a
 * Transaction, looks for an earlier record of the same request, then changes the wallet and writes
 * the record before it commits. Queries are declared after the Transaction and so are finalized
 * before a rollback, which itself still runs under the mutex. The methods ending in _locked expect
 * their caller to hold both the mutex and the transaction.
 */
#include "server/sqlite_wallet_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

namespace lb::server {

namespace {

[[noreturn]] void fail(sqlite3* db, const char* what) {
    throw std::runtime_error(std::string("sqlite wallet: ") + what + ": " + sqlite3_errmsg(db));
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, sql);
}

// The keys carry the rules: one value per player and field, one credit per game whoever sends it,
// and one purchase per player and request id.
const char* kTables[] = {
    "CREATE TABLE IF NOT EXISTS wallets(player TEXT PRIMARY KEY, coins INTEGER NOT NULL) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS wallet_owned(player TEXT NOT NULL, field TEXT NOT NULL, value TEXT NOT NULL, "
    "PRIMARY KEY(player, field)) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS wallet_games(digest TEXT PRIMARY KEY, player TEXT NOT NULL, coins INTEGER NOT NULL, "
    "rewarded INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS wallet_purchases(player TEXT NOT NULL, request TEXT NOT NULL, good TEXT NOT NULL, "
    "coins_after INTEGER NOT NULL, PRIMARY KEY(player, request)) WITHOUT ROWID",
};

}  // namespace

// One statement, prepared for one use: bound in order, stepped, read.
class SqliteWalletStore::Query {
public:
    Query(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) fail(db, "cannot prepare");
    }
    ~Query() { sqlite3_finalize(stmt_); }
    Query& bind(const std::string& text) {
        sqlite3_bind_text(stmt_, next_++, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Query& bind(int64_t v) {
        sqlite3_bind_int64(stmt_, next_++, v);
        return *this;
    }
    bool row() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail(db_, "step");
        return false;
    }
    int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    std::string text(int col) const {
        const auto* p = sqlite3_column_text(stmt_, col);
        return p ? std::string(reinterpret_cast<const char*>(p), size_t(sqlite3_column_bytes(stmt_, col))) : "";
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int next_ = 1;
};

// BEGIN IMMEDIATE now, COMMIT on commit(), ROLLBACK when left without it.
class SqliteWalletStore::Transaction {
public:
    // IMMEDIATE takes the write lock at the start, so a balance read in the transaction cannot be
    // changed by another connection before it is written back.
    explicit Transaction(sqlite3* db) : db_(db) { exec(db, "BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        // If COMMIT fails, exec throws with done_ still false, and the destructor rolls back.
        exec(db_, "COMMIT");
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

SqliteWalletStore::SqliteWalletStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open the wallets in " + path + ": " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
    try {
        exec(db_, "PRAGMA journal_mode=WAL");
        exec(db_, "PRAGMA synchronous=NORMAL");
        // Declared inside the try block, so that on a failure it has rolled back before the
        // handler closes the connection.
        Transaction t(db_);
        for (const char* sql : kTables) exec(db_, sql);
        t.commit();
    } catch (...) {
        sqlite3_close(db_);
        throw;
    }
}

SqliteWalletStore::~SqliteWalletStore() { sqlite3_close(db_); }

// A player gets a row with the first change of coins; until then the balance is 0.
int64_t SqliteWalletStore::coins_locked(const std::string& player) {
    Query q(db_, "SELECT coins FROM wallets WHERE player = ?");
    q.bind(player);
    return q.row() ? q.integer(0) : 0;
}

// Takes a negative amount as a charge and returns the stored balance, held between 0 and
// kMaxCoins. A balance of 20 with -50 would stop at 0, so purchase checks the price beforehand.
int64_t SqliteWalletStore::add_coins_locked(const std::string& player, int64_t coins) {
    const int64_t after = std::clamp(coins_locked(player) + coins, int64_t(0), kMaxCoins);
    Query q(db_,
            "INSERT INTO wallets(player, coins) VALUES(?, ?) ON CONFLICT(player) DO UPDATE SET coins = excluded.coins");
    q.bind(player).bind(after).row();
    return after;
}

Wallet SqliteWalletStore::wallet(const std::string& player) {
    std::lock_guard lock(mutex_);
    Transaction t(db_);  // the coins and the goods of one moment
    Wallet w;
    w.coins = coins_locked(player);
    Query q(db_, "SELECT field, value FROM wallet_owned WHERE player = ?");
    q.bind(player);
    while (q.row()) w.owned[q.text(0)] = q.text(1);
    t.commit();
    return w;
}

CreditResult SqliteWalletStore::credit_game(const std::string& player, const std::string& digest, int64_t coins,
                                            const std::vector<std::string>& items_used) {
    std::lock_guard lock(mutex_);
    Transaction t(db_);
    CreditResult r;
    Query seen(db_, "SELECT 1 FROM wallet_games WHERE digest = ?");
    seen.bind(digest);
    // The game was credited before, perhaps to another player: the caller gets their present
    // balance, and no coins or items move.
    if (seen.row()) {
        r.coins = coins_locked(player);
        return r;
    }
    // The clamped amount is also what wallet_games stores, and claim_reward later works from it.
    const int64_t earned = std::clamp(coins, int64_t(0), kMaxCoins);
    Query(db_, "INSERT INTO wallet_games(digest, player, coins) VALUES(?, ?, ?)")
        .bind(digest)
        .bind(player)
        .bind(earned)
        .row();
    // The update gives a row back only if the item was at '1', and sets it to '0'. An item listed
    // twice is therefore spent once and then reported in unpaid, which does not stop the credit.
    for (const auto& item : items_used) {
        Query spend(db_,
                    "UPDATE wallet_owned SET value = '0' WHERE player = ? AND field = ? AND value = '1' RETURNING 1");
        spend.bind(player).bind(item);
        if (!spend.row()) r.unpaid.push_back(item);
    }
    r.coins = add_coins_locked(player, earned);
    r.credited = true;
    t.commit();
    return r;
}

RewardResult SqliteWalletStore::claim_reward(const std::string& player, const std::string& digest) {
    std::lock_guard lock(mutex_);
    Transaction t(db_);
    RewardResult r;
    Query game(db_, "SELECT coins, rewarded FROM wallet_games WHERE digest = ? AND player = ?");
    game.bind(digest).bind(player);
    // The digest must have been credited to this same player; otherwise the result goes back as it
    // was built.
    if (!game.row()) return r;
    if (game.integer(1) != 0) {
        r.outcome = RewardResult::AlreadyClaimed;
        r.coins = coins_locked(player);
        return r;
    }
    // The reward is twice the game's coins on top of the first credit: a game of 150 adds 300, for
    // 450 in total. The rewarded mark and the coins are committed together, so neither is stored
    // without the other.
    r.added = std::min(2 * game.integer(0), kMaxCoins);
    Query(db_, "UPDATE wallet_games SET rewarded = 1 WHERE digest = ?").bind(digest).row();
    r.coins = add_coins_locked(player, r.added);
    r.outcome = RewardResult::Added;
    t.commit();
    return r;
}

PurchaseResult SqliteWalletStore::purchase(const std::string& player, const PurchaseRequest& p) {
    std::lock_guard lock(mutex_);
    Transaction t(db_);
    PurchaseResult r;
    Query before(db_, "SELECT good, coins_after FROM wallet_purchases WHERE player = ? AND request = ?");
    before.bind(player).bind(p.request);
    if (before.row()) {
        // A repeat reports the balance as it was just after the purchase: 100 coins less 30 gives
        // 70, even if the wallet has changed since. The same request id with another good buys
        // nothing.
        r.outcome = before.text(0) == p.good ? PurchaseResult::Repeated : PurchaseResult::OtherGood;
        r.coins = r.outcome == PurchaseResult::Repeated ? before.integer(1) : coins_locked(player);
        return r;
    }
    r.coins = coins_locked(player);
    // Owned means this exact value in the field; a different value there does not block the
    // purchase and is overwritten below.
    if (p.once) {
        Query owned(db_, "SELECT 1 FROM wallet_owned WHERE player = ? AND field = ? AND value = ?");
        owned.bind(player).bind(p.field).bind(p.value);
        if (owned.row()) {
            r.outcome = PurchaseResult::Owned;
            return r;
        }
    }
    // A negative price is refused because charging it would add coins. A price equal to the
    // balance passes and leaves 0. Refusals are not recorded, so the same request id can succeed
    // later.
    if (p.price < 0 || r.coins < p.price) {
        r.outcome = PurchaseResult::TooPoor;
        return r;
    }
    r.coins = add_coins_locked(player, -p.price);
    Query(db_,
          "INSERT INTO wallet_owned(player, field, value) VALUES(?, ?, ?) "
          "ON CONFLICT(player, field) DO UPDATE SET value = excluded.value")
        .bind(player)
        .bind(p.field)
        .bind(p.value)
        .row();
    Query(db_, "INSERT INTO wallet_purchases(player, request, good, coins_after) VALUES(?, ?, ?, ?)")
        .bind(player)
        .bind(p.request)
        .bind(p.good)
        .bind(r.coins)
        .row();
    r.outcome = PurchaseResult::Applied;
    t.commit();
    return r;
}

}  // namespace lb::server
