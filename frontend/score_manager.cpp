#include "frontend/score_manager.h"

#include <cmath>

#include "data/data_manager.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "gamekit/kit.h"
#include "gamekit/texts.h"
#include "services/daily_challenge.h"
#include "services/daily_game.h"
#include "gameplay/game_play_manager.h"
#include "services/game_services.h"
#include "services/leaderboard_ids.h"

namespace lb {

using game::set_text;
namespace T = game::texts;

void ScoreManager::on_start() {
    temp = 0;
    on = false;
    once = true;
    game::show(NewRecord, false);
    game::show(DailyTag, false);
    gm = game::find<GamePlayManager>(scene(), "GameManager");
    DM = game::find<DataManager>(scene(), "DataManager");
}

void ScoreManager::SetScore() {
    auto& vals = shared(*this);
    EndScore = float(vals.play.score);
    EndCombo = float(gm ? gm->MaxCombo : 0);
    EndTruck = float(gm ? gm->Trucks : 0);
    int previous = gm ? gm->savedScore : 0;
    set_text(HS, std::to_string(previous));
    // The best shown is the one from before this game: once beaten, it says so.
    set_text(HSLabel, game::tr(engine(), vals.play.score > previous ? T::kPreviousBest : T::kBest));
    set_text(Reason, game::tr(engine(), loss_reason()));
    if (const int32_t day = daily_game_day(engine()); day != 0) {
        const int32_t before = vals.daily.best_before, score = vals.play.score;
        const std::string best = game::tr_fill(engine(), score > before ? T::kNewDailyBest : T::kDailyBest,
                                               {std::to_string(std::max(before, score))});
        // Played offline with a server set: the day says so, since the score stays on this device.
        const std::string date = daily_date_text(day, game::korean(engine()));
        const bool offline =
            !daily_game_served(engine()) && game_services(engine()).daily_seed(day).state != DailySeed::State::Public;
        set_text(DailyText, game::tr_fill(engine(), T::kDailyBadge,
                                          {offline ? game::tr_fill(engine(), T::kDailyOffline, {date}) : date, best}));
        game::show(DailyTag, true);
    }
    scoreSpeed = EndScore / 10000.f;
    if (std::floor(scoreSpeed) == 0) scoreSpeed = 1;
    on = true;
    // The game's coins went into the balance, and the store, at game over.
    engine().events().emit(engine().time().frame, "results",
                           {{"score", int64_t(vals.play.score)},
                            {"best_before", int64_t(previous)},
                            {"new_record", vals.play.score > previous},
                            {"coins_added", int64_t(vals.play.CoinGet)},
                            {"coins_total", int64_t(vals.saved.TotalCoin)}});
}

game::Text ScoreManager::loss_reason() const {
    if (gm && gm->timeOver) return T::kLostTruckArrived;
    if (gm && gm->wrongTap == GamePlayManager::WrongTap::Order) return T::kLostOrder;
    return T::kLostColour;
}

void ScoreManager::tick() {
    if (!on) return;
    if (once) {
        game::play_sound(scene(), "ScoreSound");
        once = false;
    }
    temp += engine().time().delta * scoreSpeed;
    movingScore = lerp(0.f, EndScore, clamp01(temp));
    set_text(CS, std::to_string(int64_t(std::floor(movingScore))));
    // Past the end of the count-up it ends whatever the float could tell apart: beyond 2^24
    // EndScore - 1 rounds to EndScore and the count would never get "past" it.
    if (temp >= 1 || movingScore > EndScore - 1) {
        set_text(CS, std::to_string(shared(*this).play.score));
        on = false;
        ShowScore();
        game::stop_sound(scene(), "ScoreSound");
    }
}

void ScoreManager::ShowScore() {
    set_text(MaxCombo, std::to_string(int64_t(EndCombo)));
    set_text(Trucks, std::to_string(int64_t(EndTruck)));
    game::play_sound(scene(), "GameOverSound");
    auto& vals = shared(*this);
    // Strictly above: equalling the old best earns neither a report nor a stamp.
    if (gm && vals.play.score > gm->savedScore) {
        AddLeaderboard();
        // The stamp waits in a task, so ShowScore goes on to the daily report without delay.
        start(updateHighScore());
    }
    // A beaten day's best goes to the day's board, as a beaten best goes to the all-time one.
    if (const int32_t day = daily_game_day(engine()); day != 0 && vals.play.score > vals.daily.best_before)
        game_services(engine()).report_score(int64_t(vals.play.score), board_shown(), [](bool) {});
}

Task ScoreManager::updateHighScore() {
    co_await wait_seconds(0.5);
    game::show(NewRecord, true);
    game::play_sound(scene(), "Stamp");
    // The head-up display's best becomes the record just stamped.
    if (gm) set_text(gm->HighScore, std::to_string(shared(*this).play.score));
}

// Uses the all-time id directly instead of board_shown, so a daily game that beats both bests
// reports to two boards. The outcome of the report is ignored.
void ScoreManager::AddLeaderboard() {
    game_services(engine()).report_score(int64_t(shared(*this).play.score),
                                         LeaderboardIds::of(engine()).leaderboard_rankingboard, [](bool) {});
}

std::string ScoreManager::board_shown() const {
    const std::string& all_time = LeaderboardIds::of(engine()).leaderboard_rankingboard;
    const int32_t day = daily_game_day(engine());
    return day != 0 ? daily_board_id(all_time, day) : all_time;
}

void ScoreManager::ShowLeaderboardUI() { game_services(engine()).show_leaderboard(board_shown()); }

}  // namespace lb
