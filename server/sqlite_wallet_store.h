// The wallets in SQLite, in the board's own file (`--db FILE`) on a connection of their own,
// in tables of their own (wallets, wallet_owned, wallet_games, wallet_purchases) made when the
// file is first opened with them. Every change is one BEGIN IMMEDIATE transaction; the file is
// in WAL mode, so a transaction that was committed (and so acknowledged) outlives a kill of the
// server. Values are bound parameters, never part of the SQL text.
#pragma once
#include <mutex>
#include <string>

#include "server/wallet_store.h"

struct sqlite3;

namespace lb::server {

class SqliteWalletStore final : public WalletStore {
public:
    // Throws std::runtime_error when the file cannot be opened or set up.
    explicit SqliteWalletStore(const std::string& path);
    ~SqliteWalletStore() override;

    Wallet wallet(const std::string& player) override;
    CreditResult credit_game(const std::string& player, const std::string& digest, int64_t coins,
                             const std::vector<std::string>& items_used) override;
    RewardResult claim_reward(const std::string& player, const std::string& digest) override;
    PurchaseResult purchase(const std::string& player, const PurchaseRequest& p) override;

private:
    class Query;
    class Transaction;
    int64_t coins_locked(const std::string& player);
    int64_t add_coins_locked(const std::string& player, int64_t coins);
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace lb::server
