// Items bought for this game, the clear bomb, and the in-game shop buttons.
#include "engine/animator.h"
#include "engine/engine.h"
#include "gameplay/box.h"
#include "gameplay/coin_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/truck_manager.h"
#include "gameplay/tuning.h"
#include "shop/box_manager.h"

namespace lb {

using game::show;

void GamePlayManager::ItemCheck() {
    auto& items = shared(*this).shop;
    ItemTS = items.TruckSlow;
    ItemFM = items.FeverMore;
    ItemCB = items.ClearBomb;
    if (ItemTS) {
        if (TM) TM->SlowTruck();
        items.TruckSlow = false;
    }
    show(TSOn, ItemTS);
    if (ItemFM) {
        maxfevertime += tuning::kFeverMoreBonus;
        items.FeverMore = false;
    }
    show(FMOn, ItemFM);
    if (ItemCB) {
        show(BombBtn, true);
        items.ClearBomb = false;
        canBomb = true;
    } else {
        show(BombBtn, false);
    }
}

void GamePlayManager::BombClick() {
    auto& play = counters();
    PlaySound("BombBtn");
    canBomb = false;
    for (auto* coin : scene().find_all_with_tag("Coin")) {
        if (auto* cm = coin->get<CoinManager>()) cm->RemoveCoin();
        scene().destroy(*coin);
    }
    for (auto* pack : scene().find_all_with_tag("Pack")) {
        scene().destroy(*pack);
        play.FieldPackLimit -= 1;
    }
    comboDelay = combo1;
    if (TM) TM->run = false;
    for (auto& ref : BoxObj)
        if (auto* o = ref.get()) {
            if (auto* b = o->get<Box>()) b->DecideColor();
            if (auto* a = o->get<Animator>()) a->reset();
        }
    show(BombBtn, false);
    CheckBoxes();
    start(ChangeTruck());
}

void GamePlayManager::TruckBuy() { engine().log().line("TruckBuy func"); }
void GamePlayManager::FeverBuy() { engine().log().line("FeverBuy func"); }
void GamePlayManager::BombBuy() { engine().log().line("BombBuy func"); }

void GamePlayManager::ShowShop() {
    PlaySound("MenuClick");
    show(Shop, true);
}

}  // namespace lb
