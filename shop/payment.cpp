// How the shop takes coins: the new balance and what it buys go to the store in one write, all
// or none (data/pref_writes.h), so a crash at any moment leaves the player either with the coins
// or with the goods, never with neither or both. A write the store cannot make (a full disk, a
// full browser storage) keeps nothing: no coins are taken, the refusal sound plays and a note in
// the player's language says why.
#include "data/data_manager.h"
#include "engine/engine.h"
#include "gamekit/kit.h"
#include "services/toast.h"
#include "shop/box_manager.h"

namespace lb {

bool BoxManager::pay(int32_t price, const PrefList& goods, const std::string& what) {
    auto& coins = shared(*this).saved.TotalCoin;
    if (price < 0 || coins < price) return false;  // the callers refuse this first, with its own sound
    CompRef<DataManager> dm = DM;
    if (!dm) dm = game::find<DataManager>(scene(), "DataManager");
    PrefList all{{dm ? dm->CoinString : std::string("Coin"), coins - price}};
    all.insert(all.end(), goods.begin(), goods.end());
    if (write_prefs_all_or_none(engine(), all)) {
        coins -= price;
        return true;
    }
    told_not_saved(what, {"저장할 수 없어서 사지 않았어요.\n코인은 그대로예요.",
                          "It could not be saved, so nothing was bought.\nNo coins were taken."});
    return false;
}

void BoxManager::told_not_saved(const std::string& what, game::Text note) {
    PlaySound("CantBuy");
    engine().log().line("shop: " + what + " could not be saved; nothing was changed");
    engine().events().emit(engine().time().frame, "not_saved",
                           {{"what", what}, {"coins", int64_t(shared(*this).saved.TotalCoin)}});
    show_toast(engine(), game::tr(engine(), note));
}

}  // namespace lb
