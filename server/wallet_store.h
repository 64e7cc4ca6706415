// What the server keeps of a player's progress beside the boards: the wallet. Coins enter it
// only from verified games (credit_game, once per game, and the reward video's doubling of a
// game's coins, once per game) and leave it only by purchases, each under a request id of the
// player's so that a purchase sent twice is applied once. Every change is one atomic step of
// the back end: a transaction in SQLite (sqlite_wallet_store.h), a Lua script in Redis
// (redis_wallet_store.h); both pass tests/server/wallet_store_contract_test.cpp.
//
// What a player owns is kept as named fields with text values (wallet_goods.h says which:
// "costume:7" -> "1", "truck_slow" -> "1" while the item waits for a game, "colours" -> the
// colours bought), so that both back ends stay one simple map and the game's goods can grow.
//
// Every method is safe to call from several threads at once.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lb::server {

// Coins saturate at the device's largest balance.
inline constexpr int64_t kMaxCoins = 2147483647;

struct Wallet {
    int64_t coins = 0;
    std::map<std::string, std::string> owned;  // field -> value
};

struct CreditResult {
    bool credited = false;            // false: this game was credited before (nothing changed)
    std::vector<std::string> unpaid;  // the items the game used that were not waiting in the wallet
    int64_t coins = 0;                // the wallet's coins after
};

struct RewardResult {
    enum Outcome { Added, AlreadyClaimed, UnknownGame } outcome = UnknownGame;
    int64_t added = 0;
    int64_t coins = 0;  // the wallet's coins after
};

// A purchase: `field` takes `value` and `price` coins leave the wallet, in one step.
struct PurchaseRequest {
    std::string request;  // the player's id for this purchase
    std::string good;     // what it is, as the player named it ("costume:7")
    std::string field, value;
    int64_t price = 0;
    bool once = false;  // refused when the field holds the value already (a costume owned, an item waiting)
};

struct PurchaseResult {
    enum Outcome { Applied, Repeated, TooPoor, Owned, OtherGood } outcome = Applied;
    int64_t coins = 0;  // the wallet's coins after (Repeated: after the first time)
};

class WalletStore {
public:
    virtual ~WalletStore() = default;

    virtual Wallet wallet(const std::string& player) = 0;
    // A verified game of `player` (its digest: game_digest.h) with the coins it collected and the
    // item fields it used: the coins go in and the items it used are spent, once per game.
    virtual CreditResult credit_game(const std::string& player, const std::string& digest, int64_t coins,
                                     const std::vector<std::string>& items_used) = 0;
    // The reward video of a game credited to `player`: its coins once more, twice over, once.
    virtual RewardResult claim_reward(const std::string& player, const std::string& digest) = 0;
    // Applied once per (player, request): the same request again is Repeated and changes
    // nothing; the same request id for another good is OtherGood.
    virtual PurchaseResult purchase(const std::string& player, const PurchaseRequest& p) = 0;
};

}  // namespace lb::server
