// The wallets in Redis (`--redis HOST:PORT`), beside the board's keys under the same prefix:
//
//   PREFIX:wallet:ID     hash: coins, and "own:FIELD" -> value for each good the player owns
//   PREFIX:wgame:DIGEST  hash: player, coins, rewarded of a game credited (game_digest.h)
//   PREFIX:bought:ID     hash: request id -> "GOOD\nCOINS_AFTER" of each purchase applied
//
// Every change is one Lua script, which Redis runs whole or not at all, so concurrent servers
// sharing the store cannot spend a coin twice, and a server killed mid-request leaves either
// the purchase or nothing.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/redis_connection.h"
#include "server/wallet_store.h"

namespace lb::server {

class RedisWalletStore final : public WalletStore {
public:
    // "host:port"; throws std::runtime_error when Redis cannot be reached.
    explicit RedisWalletStore(const std::string& address, std::string prefix = "lb");

    Wallet wallet(const std::string& player) override;
    CreditResult credit_game(const std::string& player, const std::string& digest, int64_t coins,
                             const std::vector<std::string>& items_used) override;
    RewardResult claim_reward(const std::string& player, const std::string& digest) override;
    PurchaseResult purchase(const std::string& player, const PurchaseRequest& p) override;

private:
    RedisReply run_script(const char* source, const std::vector<std::string>& keys,
                          const std::vector<std::string>& args);
    std::string prefix_;
    std::vector<std::pair<const char*, std::string>> shas_;  // each script's source and SHA-1
    std::unique_ptr<RedisPool> pool_;
};

}  // namespace lb::server
