#include "gameplay/game_play_manager.h"

#include <algorithm>
#include <iterator>

#include "data/data_manager.h"
#include "rules/saturating.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "gameplay/extreme_manager.h"
#include "gamekit/howto_manager.h"
#include "gamekit/sound_switch.h"
#include "gameplay/box.h"
#include "gameplay/fever_mode_manager.h"
#include "gameplay/truck_manager.h"
#include "rules/tuning.h"
#include "shop/box_manager.h"

namespace lb {

using game::set_text;
using game::show;
using game::shown;

void GamePlayManager::on_start() {
    auto& play = counters();
    play.isModeChanging = false;
    core().fever = rules::Fever{};
    core().extreme.scoreStep = 1;
    core().items.canBomb = false;
    core().items.bombColour = -1;
    BoxCheck = false;
    show(NormalBoard, true);
    show(ExtremeBoard, false);
    show(feverBoard, false);
    ready = true;
    goShown = false;
    show(Go, false);
    show(GameOver, false);
    show(GameOver2, false);
    show(GameOverBG, false);
    standby = 0;
    play.score = play.FieldCoinLimit = play.FieldPackLimit = play.CoinGet = play.combo = 0;
    MaxCombo = 0;
    Trucks = 0;
    readySpeed = tuning::kReadySpeed;
    core().extreme.ExtremeLevel = 1;
    core().extreme.extreme_episodes = 0;
    core().combo = rules::ComboClock{};
    gameover = false;
    // A best below 0 can only come from a damaged or hand-edited store: it counts as none, so a
    // game of 0 points is never a record.
    savedScore = std::max(engine().prefs().get_int(KeyString, 0), 0);
    set_text(HighScore, std::to_string(savedScore));
    CheckBoxes();
    soundOnce = true;
    TM = game::find<TruckManager>(scene(), "Truck");
    fm = CompRef<FeverModeManager>(feverBoard);
    if (auto* s = fever ? fever->get<UISlider>() : nullptr) {
        s->max_value = float(core().fever.maxCount);
        s->value = 0;
    }
    EM = game::find<ExtremeManager>(scene(), "ExtremeM");
    BM = game::find<BoxManager>(scene(), "BoxManager");
    ItemCheck();
    if (TM) TM->report_truck();  // the first truck, with the drive the items gave it
    engine().log().line("SelectBox : " + std::to_string(BM ? BM->SelectedBox : 0));
    if (auto* b = scene().find("BoxManager")) Shop = b->first_child();
    DM = game::find<DataManager>(scene(), "DataManager");
    show(coinSpr, true);
    show(coinValue, true);
    show(TSBuy, false);
    show(FMBuy, false);
    show(CBBuy, false);
    if (BM) BM->mark_sales_with({TSBuy, FMBuy, CBBuy});
    for (auto* f : {&fever1, &fever2, &fever3, &fever4, &fever5}) show(*f, false);
    show(RewardsAdsPanel, false);
}

void GamePlayManager::tick() {
    auto& play = counters();
    auto& saved = shared(*this).saved;
    // 1. Sound switch display.
    On = show_sound_switch(engine(), SoundOn, SoundOff);
    // 2. Coin display: from game over the game's coins are in the total already.
    if (shown(coinSpr))
        set_text(coinValue,
                 std::to_string(coinsBanked ? saved.TotalCoin : saturating_add(saved.TotalCoin, play.CoinGet)));
    // 3. Countdown.
    if (ready) {
        countdown_step();
        return;
    }
    // 4. Fever gauge.
    if (auto* s = fever ? fever->get<UISlider>() : nullptr) s->value = float(core().fever.feverCount);
    if (core().fever.full() && feverBoard && !feverBoard->active_self()) {
        core().truck.fevertime = true;
        show(fever1, true);
        show(fever2, true);
    }
    // 5. Score display.
    set_text(Score, std::to_string(play.score));
    // 6. Combo timeout.
    core().combo.tick(engine().time().delta, play);
    // 7. Extreme trigger: the episode begins at the next truck switch. A step passed while one
    //    is due or running is used up.
    if (core().extreme.trigger(play.score)) {
        const int step = core().extreme.scoreStep - 1;
        engine().log().line(std::to_string(step) + "extremeOn");
        core().truck.ExtremeTime = true;
        engine().events().emit(engine().time().frame, "extreme", {{"step", int64_t(step)}});
    }
    // 8. Level progression.
    if (!core().extreme.ExtremeOn) level_step();
    // 9. Game over.
    if (gameover) {
        if (once) return;
        game_over_entry();
        once = true;
        return;
    }
    // 10. The colour to tap.
    if (TM) goal = core().truck.TruckIndex;
    // 11. First placement.
    if (once) {
        firstBox();
        return;
    }
    // 12. Touches.
    handle_touches();
}

void GamePlayManager::level_step() {
    const int32_t score = counters().score;
    if (!core().level_step()) return;
    if (auto* bgm = scene().find("GameBGM"))
        if (auto* src = bgm->get<AudioSource>()) src->set_pitch(src->pitch() + tuning::kLevelMusicPitchStep);
    engine().events().emit(engine().time().frame, "level",
                           {{"level", int64_t(core().level)}, {"score", int64_t(score)}});
}

// The ready banner slides in, holds in the centre until kReadyHoldUntil and slides on; "go"
// comes at kGoAt. Each step is taken once its moment has passed, so a frame of any length (up
// to the engine's cap) never skips one: a banner reached only after the hold still sounds and
// slides on, and "go" comes at its time whatever the banner saw.
void GamePlayManager::countdown_step() {
    float dt = engine().time().delta;
    standby += dt;
    SceneObject* banner = Ready.get();
    if (!banner) return;
    const bool reached = banner->position().x >= 0;
    if (reached && !goShown && soundOnce) {
        soundOnce = false;
        PlaySound("ReadySound");
    }
    if (!reached || standby > tuning::kReadyHoldUntil)
        banner->translate_own_x(readySpeed * dt);
    else
        banner->set_position({0, 0, 0});
    if (standby > tuning::kGoAt && !goShown) {
        PlaySound("GoSound");
        banner->set_position({-500, 0, 0});
        readySpeed = 0;
        show(Go, true);
        soundOnce = true;
        goShown = true;
        start(ReadyEnd());
    }
}

Task GamePlayManager::ReadyEnd() {
    co_await wait_seconds(tuning::kGoToDrive);
    show(Go, false);
    PlaySound("GameBGM");
    ready = false;
    core().truck.run = true;
}

void GamePlayManager::firstBox() {
    while (core().boxes.any_cleared()) {
        for (auto& ref : BoxObj)
            if (auto* b = ref ? ref->get<Box>() : nullptr)
                if (!b->core().CoinAppear) b->DecideColor();
        CheckBoxes();
    }
    once = false;
}

void GamePlayManager::CheckBoxes() {
    core().boxes.clear();
    for (auto& ref : BoxObj) {
        auto* b = ref ? ref->get<Box>() : nullptr;
        if (!b || b->core().CoinAppear) continue;
        if (int* n = box_count(b->core().BoxIndex)) *n += 1;
    }
}

bool GamePlayManager::CheckClear(int i) const { return core().boxes.cleared(i); }

bool GamePlayManager::CheckClearEX(int i) const {
    if (!EM || i < 0 || i > 4) return false;
    return EM->max_count(i) == 0;
}

// With the truck hidden, this only lets a frame pass: no truck is counted or ordered.
Task GamePlayManager::ChangeTruck() {
    if (shown(scene().find("Truck"))) {
        co_await wait_seconds(tuning::kTruckChangeDelay);
        Trucks += 1;
        if (TM) TM->Order();
    } else {
        co_await next_frame();
    }
}

void GamePlayManager::SoundControl() {
    // Off: the click before the silence; on: after the sound returns, so it is heard.
    if (On) {
        PlaySound("MenuClick");
        switch_sound(engine(), false, SoundOn, SoundOff);
        On = false;
    } else {
        switch_sound(engine(), true, SoundOn, SoundOff);
        On = true;
        PlaySound("MenuClick");
    }
    if (DM) DM->SaveSoundSetting();
}

void GamePlayManager::ShowHowtoPlayinGame() {
    PlaySound("MenuClick");
    auto* pages = hm ? hm->get<howtoManager>() : nullptr;
    if (!pages) return;
    if (pages->is_open())
        pages->AllactiveFalse();
    else
        pages->ShowHowto();
}

}  // namespace lb
