// Game over: the entry (once per game), the blinking of what lost the game, the results and
// the replay button.
#include "data/data_manager.h"
#include "data/pref_writes.h"
#include "rules/saturating.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "gameplay/extreme_manager.h"
#include "gameplay/box.h"
#include "services/daily_game.h"
#include "gameplay/game_over_jolt.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/truck_manager.h"
#include "rules/tuning.h"

namespace lb {

using game::set_text;
using game::show;

// Losing a game runs in two stages: in the same tick the music stops, the earnings are stored and
// the event goes out, then a task blinks what lost the game and opens the results. `timeOver`
// picks the task: the tapped box after a wrong tap, or the goal colour's boxes after the truck's
// arrival. tick() sets `once` right after this returns, which keeps a later tick from banking the
// coins again.
void GamePlayManager::game_over_entry() {
    auto& play = counters();
    game::stop_sound(scene(), "GameBGM");
    keep_what_the_game_earned();
    if (TM) TM->TruckOver();
    show(GameOverBG, true);
    if (auto jolt = game::find<GameOverJolt>(scene(), "GameOverJolt")) jolt->Play();
    engine().events().emit(engine().time().frame, "game_over",
                           {{"reason", timeOver ? std::string("time_over") : std::string("wrong_tap")},
                            {"score", int64_t(play.score)},
                            {"best_combo", int64_t(MaxCombo)},
                            {"trucks", int64_t(Trucks)},
                            {"coins", int64_t(play.CoinGet)}});
    start(timeOver ? GameoverSynop2() : GameoverSynop());
}

// The best, the day's best and the game's coins land in one write at game over: a crash or a
// scene left in the seconds before the results keeps all of them or none.
void GamePlayManager::keep_what_the_game_earned() {
    auto& play = counters();
    auto& saved = shared(*this).saved;
    PrefList earned;
    // Strictly greater, so equalling the best writes nothing: with 1200 stored, 1200 points add no
    // entry and 1201 do.
    if (play.score > savedScore) earned.emplace_back(KeyString, play.score);
    const PrefList daily = daily_best_writes(engine(), play.score);
    earned.insert(earned.end(), daily.begin(), daily.end());
    // CoinGet keeps its value for the event and the reward panel, so `coinsBanked` must change
    // together with the total: with 100 saved and 7 earned, tick() would otherwise display 114
    // instead of 107.
    saturating_add_to(saved.TotalCoin, play.CoinGet);
    coinsBanked = true;
    earned.emplace_back(DM ? DM->CoinString : std::string("Coin"), saved.TotalCoin);
    const bool ok = write_prefs(engine(), earned);
    if (!daily.empty()) tell_daily_best(engine(), play.score, ok);
}

// An extreme tap stores `Clicked` before it is judged, so here it is the wrong box itself.
Task GamePlayManager::GameoverSynop() {
    ObjRef truck = scene().find("Truck");
    int blinks = 0;
    if (auto* c = Clicked.get()) {
        if (core().extreme.playEx) {
            if (auto* eb = c->get<ExtremeBox>()) eb->gameoverPick();
        } else if (auto* b = c->get<Box>()) {
            b->gameoverPick();
        }
    }
    // Each round ends with both objects shown, so they are visible when the results open.
    while (blinks < tuning::kBlinks) {
        show(Clicked, false);
        show(truck, false);
        co_await wait_seconds(tuning::kBlinkSeconds);
        show(Clicked, true);
        show(truck, true);
        co_await wait_seconds(tuning::kBlinkSeconds);
        ++blinks;
    }
    co_await wait_seconds(tuning::kBlinkToResults);
    show_results();
}

Task GamePlayManager::GameoverSynop2() {
    ObjRef truck = scene().find("Truck");
    std::vector<ObjRef> picked;
    int blinks = 0;
    if (core().extreme.ExtremeOn) {
        if (EM)
            for (auto& ref : EM->ExtremeBox)
                if (auto* eb = ref ? ref->get<ExtremeBox>() : nullptr)
                    if (eb->core().BoxIndex == goal) {
                        eb->gameoverPick();
                        // The list is filled before the first wait, so each round hides and shows
                        // the same boxes.
                        picked.push_back(ref);
                    }
    } else {
        for (auto& ref : BoxObj)
            if (auto* b = ref ? ref->get<Box>() : nullptr)
                if (b->core().BoxIndex == goal) {
                    b->gameoverPick();
                    picked.push_back(ref);
                }
    }
    while (blinks < tuning::kBlinks) {
        for (auto& p : picked) show(p, false);
        show(truck, false);
        co_await wait_seconds(tuning::kBlinkSeconds);
        for (auto& p : picked) show(p, true);
        show(truck, true);
        co_await wait_seconds(tuning::kBlinkSeconds);
        ++blinks;
    }
    co_await wait_seconds(tuning::kBlinkToResults);
    show_results();
}

void GamePlayManager::show_results() {
    show(GameOver2, true);
    show(GameOver, true);
    // Calling an empty std::function throws, so a scene that installed no count-up skips it.
    if (show_score_) show_score_();
    show(RewardsAdsPanel, true);
    set_text(coinValue2, std::to_string(counters().CoinGet));
}

// Loading the scene afresh leaves the reset to on_start, which zeroes score, coins and combo and
// restarts the countdown.
void GamePlayManager::ReGameBtn() {
    PlaySound("MenuClick");
    engine().load_scene("GameScene");
}

}  // namespace lb
