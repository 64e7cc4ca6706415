/*
 * Checks the caller's token, then the form of the input, and only then touches the wallet. Reads
 * combine the wallet store with the board's scores; purchases and rewards are each one call to the
 * wallet store, whose outcome is turned into a status and a message. No state is kept here beyond
 * the two references, so the atomicity of a change rests with the store.
 */
#include "server/wallet_service.h"

#include "server/wallet_goods.h"

namespace lb::server {

// Gives nothing when the token is good and a ready failure otherwise, so each method can return it
// as its first step. T only sets the type of that failure.
template <class T>
std::optional<Result<T>> WalletService::unauthorized(const std::string& id, const std::string& token) {
    if (board_.authentic(id, token)) return std::nullopt;
    return Result<T>::fail(Status::Unauthorized, "unknown player or wrong token");
}

Result<Progress> WalletService::progress(const std::string& id, const std::string& token) {
    if (auto bad = unauthorized<Progress>(id, token)) return *bad;
    Progress p;
    p.wallet = wallets_.wallet(id);
    // Read once, so that the day reported and the daily board looked up agree even if midnight
    // passes during the call.
    p.day = board_.today();
    // A player without a row on a board keeps the default 0.
    if (auto row = board_.store().best(kAllTimeBoard, id)) p.best = row->score;
    if (auto row = board_.store().best(daily_server_board(p.day), id)) p.day_best = row->score;
    return {Status::Ok, {}, std::move(p)};
}

Result<PurchaseResult> WalletService::purchase(const std::string& id, const std::string& token,
                                               const std::string& request, const std::string& good) {
    using R = Result<PurchaseResult>;
    if (auto bad = unauthorized<PurchaseResult>(id, token)) return *bad;
    if (!looks_like_request_id(request))
        return R::fail(Status::BadRequest, "\"request\" must be 16 to 64 letters, digits, '-' or '_'");
    std::string error;
    // The price comes from here, so a good the shop does not know never reaches the store.
    auto p = purchase_of(request, good, error);
    if (!p) return R::fail(Status::BadRequest, error);
    const PurchaseResult r = wallets_.purchase(id, *p);
    switch (r.outcome) {
        case PurchaseResult::Applied:
        // Both count as success; the outcome travels in the result, so the route can tell them
        // apart.
        case PurchaseResult::Repeated: return {Status::Ok, {}, r};
        case PurchaseResult::TooPoor:
            return R::fail(Status::Refused, good + " costs " + std::to_string(p->price) + " coins; the wallet holds " +
                                                std::to_string(r.coins));
        case PurchaseResult::Owned:
            // The field tells a costume, owned for good, from an item, which can be bought again
            // once a game has used it.
            return R::fail(Status::Refused, p->field.rfind("costume:", 0) == 0
                                                ? good + " is owned already"
                                                : good + " is bought already and waits for the next game");
        case PurchaseResult::OtherGood:
            return R::fail(Status::Conflict, "this request id was used for another purchase");
    }
    // Reached only if the outcome is none of those listed; no wallet change is made here.
    return R::fail(Status::Refused, "the purchase was not made");
}

Result<RewardResult> WalletService::reward(const std::string& id, const std::string& token, const std::string& game) {
    using R = Result<RewardResult>;
    if (auto bad = unauthorized<RewardResult>(id, token)) return *bad;
    // Exactly 64 characters, digits or lower-case a to f; upper-case hex is refused, not
    // converted.
    bool digest = game.size() == 64;
    for (char c : game) digest = digest && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    if (!digest) return R::fail(Status::BadRequest, "\"game\" must be a game's 64 hex digits, as its score's answer");
    const RewardResult r = wallets_.claim_reward(id, game);
    switch (r.outcome) {
        case RewardResult::Added: return {Status::Ok, {}, r};
        case RewardResult::AlreadyClaimed: return R::fail(Status::Conflict, "this game's reward was claimed before");
        // Leaves the switch for the NotFound below, which does not say whether the game exists for
        // somebody else.
        case RewardResult::UnknownGame: break;
    }
    return R::fail(Status::NotFound, "no verified game of this player has this digest");
}

}  // namespace lb::server
