// The item shop of BoxManager: three items for the next game, 20 coins each.
//
// A sale saves the balance and the pending flag (data/pending_items.h) in one write
// (shop/payment.cpp), so a purchase survives a restart, still acts in exactly one game, and is
// never paid for without the item or had without the coins. The title screen's shop calls the plain variants; the play
// scene's item buttons (results and pause panel) call the variants ending in 2 through the play controller.
#include "data/pending_items.h"
#include "engine/engine.h"
#include "frontend/load_game.h"
#include "gamekit/kit.h"
#include "gameplay/game_play_manager.h"
#include "shop/box_manager.h"

namespace lb {

namespace {

struct ItemSale {
    bool ShopValues::*flag;
    const std::string& key;
    const char* log_text;
    ObjRef LoadGame::*title_marker;
    ObjRef GamePlayManager::*play_marker;
};

// By BoxManager::Item.
const ItemSale kSales[] = {
    {&ShopValues::TruckSlow, kPendingTruckSlowKey, "BuyTruckSlow", &LoadGame::TSBuy, &GamePlayManager::TSBuy},
    {&ShopValues::FeverMore, kPendingFeverMoreKey, "BuyFeverMore", &LoadGame::FMBuy, &GamePlayManager::FMBuy},
    {&ShopValues::ClearBomb, kPendingClearBombKey, "BuyClearBomb", &LoadGame::CBBuy, &GamePlayManager::CBBuy},
};

const char* const kTitleObject = "PlayManager";
const char* const kPlayObject = "GameManager";

}  // namespace

void BoxManager::BuyTruckSlow() { sell_item(Item::TruckSlow, false); }
void BoxManager::BuyFeverMore() { sell_item(Item::FeverMore, false); }
void BoxManager::BuyClearBomb() { sell_item(Item::ClearBomb, false); }
void BoxManager::BuyTruckSlow2() { sell_item(Item::TruckSlow, true); }
void BoxManager::BuyFeverMore2() { sell_item(Item::FeverMore, true); }
void BoxManager::BuyClearBomb2() { sell_item(Item::ClearBomb, true); }

bool BoxManager::pending(Item item) const { return shared(*this).shop.*kSales[int(item)].flag; }

bool BoxManager::sell_item(Item which, bool in_play_scene) {
    const ItemSale& item = kSales[int(which)];
    auto title = game::find<LoadGame>(scene(), kTitleObject);
    auto play = game::find<GamePlayManager>(scene(), kPlayObject);
    if (in_play_scene ? !play : !title) {
        engine().log().line(std::string(item.log_text) + (in_play_scene ? "2" : "") + ": not in " +
                            (in_play_scene ? "the play scene" : "the title scene") + ", nothing bought");
        return false;
    }
    auto& items = shared(*this).shop;
    auto& coins = shared(*this).saved.TotalCoin;
    bool& pending = items.*item.flag;
    // An item already waiting for a game would be paid for twice and used once.
    if (coins < kItemPrice || pending) {
        PlaySound("CantBuy");
        engine().events().emit(
            engine().time().frame, "buy",
            {{"item", std::string(item.log_text)}, {"refused", true}, {"pending", pending}, {"coins", int64_t(coins)}});
        return false;
    }
    if (!pay(kItemPrice, {{item.key, int32_t(1)}}, item.log_text)) {
        engine().events().emit(
            engine().time().frame, "buy",
            {{"item", std::string(item.log_text)}, {"refused", true}, {"saved", false}, {"coins", int64_t(coins)}});
        return false;
    }
    PlaySound("BuyAfter");
    engine().log().line(item.log_text);
    pending = true;
    if (in_play_scene)
        game::show((*play).*item.play_marker, true);
    else
        game::show((*title).*item.title_marker, true);
    engine().events().emit(engine().time().frame, "buy",
                           {{"item", std::string(item.log_text)}, {"refused", false}, {"coins", int64_t(coins)}});
    return true;
}

}  // namespace lb
