#include "gameplay/game_play_manager.h"

#include <algorithm>
#include <iterator>

#include "data/data_manager.h"
#include "data/saturating.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "gameplay/extreme_manager.h"
#include "gamekit/howto_manager.h"
#include "gamekit/sound_switch.h"
#include "gameplay/box.h"
#include "gameplay/fever_mode_manager.h"
#include "gameplay/truck_manager.h"
#include "gameplay/tuning.h"
#include "shop/box_manager.h"

namespace lb {

using game::set_text;
using game::show;
using game::shown;

int* GamePlayManager::box_count(int index) {
    switch (index) {
        case 0: return &BlueBox;
        case 1: return &GreenBox;
        case 2: return &RedBox;
        case 3: return &WhiteBox;
        case 4: return &YellowBox;
        default: return nullptr;
    }
}

void GamePlayManager::on_start() {
    auto& play = counters();
    play.isModeChanging = false;
    feverCount = 0;
    maxCount = tuning::kFeverTaps;
    scoreStep = 1;
    canBomb = false;
    bombColour = -1;
    maxfevertime = tuning::kFeverDriveSeconds;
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
    ExtremeLevel = 1;
    extreme_episodes = 0;
    combotime = 0;
    comboDelay = tuning::kComboTimeout;
    combo1 = tuning::kCombo1;
    combo2 = tuning::kCombo2;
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
        s->max_value = float(maxCount);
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
    if (auto* s = fever ? fever->get<UISlider>() : nullptr) s->value = float(feverCount);
    if (feverCount >= maxCount && feverBoard && !feverBoard->active_self()) {
        if (TM) TM->fevertime = true;
        show(fever1, true);
        show(fever2, true);
    }
    // 5. Score display.
    set_text(Score, std::to_string(play.score));
    // 6. Combo timeout.
    if (play.combo > 0 && !play.isModeChanging) {
        combotime += engine().time().delta;
        if (combotime > comboDelay) play.combo = 0;
    }
    // 7. Extreme trigger: the episode begins at the next truck switch. A step passed while one
    //    is due or running is used up.
    if (int64_t(play.score) > int64_t(scoreStep) * tuning::kExtremeEvery && ExtremeLevel == scoreStep) {
        ExtremeOn = true;
        engine().log().line(std::to_string(scoreStep) + "extremeOn");
        if (TM) TM->ExtremeTime = true;
        scoreStep += 1;
        ExtremeLevel += 1;
        engine().events().emit(engine().time().frame, "extreme", {{"step", int64_t(scoreStep - 1)}});
    }
    // 8. Level progression.
    if (!ExtremeOn) level_step();
    // 9. Game over.
    if (gameover) {
        if (once) return;
        game_over_entry();
        once = true;
        return;
    }
    // 10. The colour to tap.
    if (TM) goal = TM->TruckIndex;
    // 11. First placement.
    if (once) {
        firstBox();
        return;
    }
    // 12. Touches.
    handle_touches();
}

void GamePlayManager::level_step() {
    int score = counters().score;
    constexpr int steps = int(std::size(tuning::kLevelSteps));
    if (level < 1 || level > steps) return;
    const auto& step = tuning::kLevelSteps[level - 1];
    if (score <= step.score_above) return;
    if (step.faster_truck && TM) TM->LevelUp();
    if (step.combo1 > 0) combo1 = step.combo1;
    if (step.combo2 > 0) combo2 = step.combo2;
    level += 1;
    if (auto* bgm = scene().find("GameBGM"))
        if (auto* src = bgm->get<AudioSource>()) src->set_pitch(src->pitch() + tuning::kLevelMusicPitchStep);
    engine().events().emit(engine().time().frame, "level", {{"level", int64_t(level)}, {"score", int64_t(score)}});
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
    if (TM) TM->run = true;
}

void GamePlayManager::firstBox() {
    auto any_empty = [&] { return BlueBox == 0 || GreenBox == 0 || RedBox == 0 || WhiteBox == 0 || YellowBox == 0; };
    while (any_empty()) {
        for (auto& ref : BoxObj)
            if (auto* b = ref ? ref->get<Box>() : nullptr)
                if (!b->CoinAppear) b->DecideColor();
        CheckBoxes();
    }
    once = false;
}

void GamePlayManager::CheckBoxes() {
    BlueBox = GreenBox = RedBox = WhiteBox = YellowBox = 0;
    for (auto& ref : BoxObj) {
        auto* b = ref ? ref->get<Box>() : nullptr;
        if (!b || b->CoinAppear) continue;
        if (int* n = box_count(b->BoxIndex)) *n += 1;
    }
}

bool GamePlayManager::CheckClear(int i) const {
    switch (i) {
        case 0: return BlueBox == 0;
        case 1: return GreenBox == 0;
        case 2: return RedBox == 0;
        case 3: return WhiteBox == 0;
        case 4: return YellowBox == 0;
        default: return false;
    }
}

bool GamePlayManager::CheckClearEX(int i) const {
    if (!EM || i < 0 || i > 4) return false;
    return EM->max_count(i) == 0;
}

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
