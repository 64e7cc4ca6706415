// The item shop of BoxManager: three items for the next game, 20 coins each.
//
// A sale saves the balance and the pending flag (data/pending_items.h) in one write
// (shop/payment.cpp), so a purchase survives a restart, still acts in exactly one game, and is
// never paid for without the item or had without the coins. Every way to buy an item (the shop
// panel's cards on either screen, the play scene's item buttons) comes to buy_item; the screen
// that is loaded has told the shop where its "bought" marks are (mark_sales_with), so the sale
// never asks which screen it is on.
#include "data/pending_items.h"
#include "engine/engine.h"
#include "gamekit/kit.h"
#include "shop/box_manager.h"

namespace lb {

namespace {

struct ItemSale {
    bool ShopValues::*flag;
    const std::string& key;
    const char* log_text;
};

// By BoxManager::Item.
const ItemSale kSales[] = {
    {&ShopValues::TruckSlow, kPendingTruckSlowKey, "BuyTruckSlow"},
    {&ShopValues::FeverMore, kPendingFeverMoreKey, "BuyFeverMore"},
    {&ShopValues::ClearBomb, kPendingClearBombKey, "BuyClearBomb"},
};

}  // namespace

bool BoxManager::pending(Item item) const { return shared(*this).shop.*kSales[int(item)].flag; }

void BoxManager::mark_sales_with(const std::array<ObjRef, 3>& marks) { sale_marks_ = marks; }

bool BoxManager::buy_item(Item which) {
    const ItemSale& item = kSales[int(which)];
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
    game::show(sale_marks_[size_t(which)], true);
    engine().events().emit(engine().time().frame, "buy",
                           {{"item", std::string(item.log_text)}, {"refused", false}, {"coins", int64_t(coins)}});
    return true;
}

}  // namespace lb
