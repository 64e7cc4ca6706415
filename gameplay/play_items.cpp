// Items bought for this game, the clear bomb, and opening the in-game shop.
#include "data/pending_items.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "gameplay/extreme_manager.h"
#include "gameplay/box.h"
#include "gameplay/coin_manager.h"
#include "services/daily_game.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/truck_manager.h"
#include "gameplay/tuning.h"
#include "services/toast.h"
#include "shop/box_manager.h"

namespace lb {

using game::show;

void GamePlayManager::ItemCheck() {
    // A daily game is the same for everyone: the bought items wait for the next normal game.
    ShopValues none;
    auto& items = daily_game_day(engine()) != 0 ? none : shared(*this).shop;
    ItemTS = items.TruckSlow;
    ItemFM = items.FeverMore;
    ItemCB = items.ClearBomb;
    // The items this game uses are cleared in one write before any acts: a game killed after it
    // has had them, one killed before it leaves them for the next. A store that cannot keep the
    // clearing keeps them waiting, rather than hand them out twice.
    PrefList used;
    if (ItemTS) used.emplace_back(kPendingTruckSlowKey, int32_t(0));
    if (ItemFM) used.emplace_back(kPendingFeverMoreKey, int32_t(0));
    if (ItemCB) used.emplace_back(kPendingClearBombKey, int32_t(0));
    if (!used.empty() && !write_prefs_all_or_none(engine(), used)) {
        ItemTS = ItemFM = ItemCB = false;
        engine().log().line("items: their use could not be saved; they wait for the next game");
        show_toast(engine(), game::tr(engine(), {"저장할 수 없어서 아이템은 다음 게임을 기다려요.",
                                                 "It could not be saved: your items wait for the next game."}));
    }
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
    if (ItemTS || ItemFM || ItemCB)
        engine().events().emit(engine().time().frame, "items",
                               {{"slow_truck", ItemTS},
                                {"longer_fever", ItemFM},
                                {"clear_bomb", ItemCB},
                                {"drive", double(TM ? TM->duration : 0.f)},
                                {"fever_drive", double(maxfevertime)}});
}

// The bomb refreshes the board in play. Between the extreme trigger and the truck switch that
// brings the extreme board in, that is still the normal board: the extreme counters stay at 0
// for the episode's own numbering (the episode's start takes the normal board away).
void GamePlayManager::BombClick() {
    if (!canBomb || gameover || ready || once) return;  // once per game, and only in play
    auto& play = counters();
    PlaySound("BombBtn");
    canBomb = false;
    if (auto* blast = bombBlast.get()) scene().spawn(*blast, {0, -5.4f, -0.5f});
    sweep_coins_and_packs();
    comboDelay = combo1;
    if (TM) TM->run = false;
    if (playEx && EM) {
        EM->SetIdle();
        EM->each_box([](ExtremeBox& b) {
            b.DecideColor();
            if (auto* a = b.animator()) a->reset();
        });
    } else {
        for (auto& ref : BoxObj)
            if (auto* o = ref.get()) {
                if (auto* b = o->get<Box>()) b->DecideColor();
                if (auto* a = o->get<Animator>()) a->reset();
            }
    }
    show(BombBtn, false);
    CheckBoxes();
    // Until the next truck is there, the old truck's colour is no longer asked for: a tap on it
    // would count on numbers the bomb has just given out again, and put that colour out of step.
    bombColour = TM ? TM->TruckIndex : goal;
    start(ChangeTruck());
    engine().events().emit(engine().time().frame, "bomb",
                           {{"board", std::string(playEx ? "extreme" : "normal")},
                            {"packs", int64_t(play.FieldPackLimit)},
                            {"coins", int64_t(play.FieldCoinLimit)}});
}

void GamePlayManager::ShowShop() {
    PlaySound("MenuClick");
    show(Shop, true);
}

}  // namespace lb
