// The player's wallet over the board's players (wallet_store.h keeps it): reading it, buying
// with it, and claiming a game's reward video. Every call is the player's own, checked by
// their token as the board checks it; a price is always the game's (wallet_goods.h), never a
// number a request sends. Coins come in only with verified games, which BoardService credits.
#pragma once
#include <string>

#include "server/board_service.h"
#include "server/wallet_store.h"

namespace lb::server {

// What a device takes from the server when it syncs: the wallet, and the player's bests.
struct Progress {
    Wallet wallet;
    int64_t best = 0;      // on the all-time board; 0 when none
    int32_t day = 0;       // today (UTC, yyyymmdd)
    int64_t day_best = 0;  // on today's daily board; 0 when none
};

class WalletService {
public:
    WalletService(BoardService& board, WalletStore& wallets) : board_(board), wallets_(wallets) {}

    Result<Progress> progress(const std::string& id, const std::string& token);
    // Refused (with the reason) when the wallet cannot pay or the good is owned already; a
    // Conflict when the request id was used before for another good.
    Result<PurchaseResult> purchase(const std::string& id, const std::string& token, const std::string& request,
                                    const std::string& good);
    // NotFound when the game is not one of the player's verified games; Conflict when its
    // reward was claimed before.
    Result<RewardResult> reward(const std::string& id, const std::string& token, const std::string& game);

private:
    template <class T>
    std::optional<Result<T>> unauthorized(const std::string& id, const std::string& token);
    BoardService& board_;
    WalletStore& wallets_;
};

}  // namespace lb::server
