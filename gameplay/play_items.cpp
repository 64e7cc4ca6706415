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
#include "rules/tuning.h"
#include "services/toast.h"
#include "shop/box_manager.h"

namespace lb {

using game::show;

void GamePlayManager::ItemCheck() {
    // A daily game is the same for everyone: the bought items wait for the next normal game.
    ShopValues none;
    auto& pending = daily_game_day(engine()) != 0 ? none : shared(*this).shop;
    rules::Items& items = core().items;
    items.ItemTS = pending.TruckSlow;
    items.ItemFM = pending.FeverMore;
    items.ItemCB = pending.ClearBomb;
    // The items this game uses are cleared in one write before any acts: a game killed after it
    // has had them, one killed before it leaves them for the next. A store that cannot keep the
    // clearing keeps them waiting, rather than hand them out twice.
    PrefList used;
    if (items.ItemTS) used.emplace_back(kPendingTruckSlowKey, int32_t(0));
    if (items.ItemFM) used.emplace_back(kPendingFeverMoreKey, int32_t(0));
    if (items.ItemCB) used.emplace_back(kPendingClearBombKey, int32_t(0));
    if (!used.empty() && !write_prefs_all_or_none(engine(), used)) {
        items.ItemTS = items.ItemFM = items.ItemCB = false;
        engine().log().line("items: their use could not be saved; they wait for the next game");
        show_toast(engine(), game::tr(engine(), {"저장할 수 없어서 아이템은 다음 게임을 기다려요.",
                                                 "It could not be saved: your items wait for the next game."}));
    }
    if (items.ItemTS) {
        if (TM) TM->SlowTruck();
        pending.TruckSlow = false;
    }
    show(TSOn, items.ItemTS);
    if (items.ItemFM) {
        core().fever.maxfevertime += tuning::kFeverMoreBonus;
        pending.FeverMore = false;
    }
    show(FMOn, items.ItemFM);
    if (items.ItemCB) {
        show(BombBtn, true);
        pending.ClearBomb = false;
        items.canBomb = true;
    } else {
        show(BombBtn, false);
    }
    if (items.ItemTS || items.ItemFM || items.ItemCB)
        engine().events().emit(engine().time().frame, "items",
                               {{"slow_truck", items.ItemTS},
                                {"longer_fever", items.ItemFM},
                                {"clear_bomb", items.ItemCB},
                                {"drive", double(core().truck.duration)},
                                {"fever_drive", double(core().fever.maxfevertime)}});
}

// The bomb refreshes the board in play. Between the extreme trigger and the truck switch that
// brings the extreme board in, that is still the normal board: the extreme counters stay at 0
// for the episode's own numbering (the episode's start takes the normal board away).
void GamePlayManager::BombClick() {
    if (!core().items.canBomb || gameover || ready || once) return;  // once per game, and only in play
    auto& play = counters();
    PlaySound("BombBtn");
    core().items.canBomb = false;
    if (auto* blast = bombBlast.get()) scene().spawn(*blast, {0, -5.4f, -0.5f});
    sweep_coins_and_packs();
    core().combo.use_long_window();
    core().truck.run = false;
    if (core().extreme.playEx && EM) {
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
    core().items.bombColour = core().truck.TruckIndex;
    start(ChangeTruck());
    engine().events().emit(engine().time().frame, "bomb",
                           {{"board", std::string(core().extreme.playEx ? "extreme" : "normal")},
                            {"packs", int64_t(play.FieldPackLimit)},
                            {"coins", int64_t(play.FieldCoinLimit)}});
}

void GamePlayManager::ShowShop() {
    PlaySound("MenuClick");
    show(Shop, true);
}

}  // namespace lb
