#include "frontend/score_manager.h"

#include <cmath>

#include "data/data_manager.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "gameplay/game_play_manager.h"
#include "services/game_services.h"
#include "services/leaderboard_ids.h"

namespace lb {

namespace {
void set_text(const ObjRef& r, const std::string& s) {
    if (auto* o = r.get())
        if (auto* t = o->get<UIText>()) t->text = s;
}
}  // namespace

void ScoreManager::play(const char* sound, bool stop) {
    if (auto* o = scene().find(sound))
        if (auto* src = o->get<AudioSource>()) stop ? src->stop() : src->play();
}

void ScoreManager::on_start() {
    temp = 0;
    on = false;
    once = true;
    if (auto* o = NewRecord.get()) o->set_active(false);
    if (auto* g = scene().find("GameManager")) gm = g->get<GamePlayManager>();
    if (auto* d = scene().find("DataManager")) DM = d->get<DataManager>();
}

void ScoreManager::SetScore() {
    auto& vals = shared(*this);
    EndScore = float(vals.play.score);
    EndCombo = float(gm ? gm->MaxCombo : 0);
    EndTruck = float(gm ? gm->Trucks : 0);
    int previous = gm ? gm->savedScore : 0;
    set_text(HS, std::to_string(previous));
    scoreSpeed = EndScore / 10000.f;
    if (std::floor(scoreSpeed) == 0) scoreSpeed = 1;
    on = true;
    if (DM)
        DM->ChangeCoins(vals.play.CoinGet);
    else
        vals.saved.TotalCoin += vals.play.CoinGet;
    engine().events().emit(engine().time().frame, "results",
                           {{"score", int64_t(vals.play.score)},
                            {"best_before", int64_t(previous)},
                            {"new_record", vals.play.score > previous},
                            {"coins_added", int64_t(vals.play.CoinGet)},
                            {"coins_total", int64_t(vals.saved.TotalCoin)}});
}

void ScoreManager::tick() {
    if (!on) return;
    if (once) {
        play("ScoreSound");
        once = false;
    }
    temp += engine().time().delta * scoreSpeed;
    movingScore = lerp(0.f, EndScore, clamp01(temp));
    set_text(CS, std::to_string(int64_t(std::floor(movingScore))));
    if (movingScore > EndScore - 1) {
        set_text(CS, std::to_string(int64_t(EndScore)));
        on = false;
        ShowScore();
        play("ScoreSound", true);
    }
}

void ScoreManager::ShowScore() {
    set_text(MaxCombo, std::to_string(int64_t(EndCombo)));
    set_text(Trucks, std::to_string(int64_t(EndTruck)));
    play("GameOverSound");
    if (gm && shared(*this).play.score > gm->savedScore) {
        AddLeaderboard();
        start(updateHighScore());
    }
}

Task ScoreManager::updateHighScore() {
    co_await wait_seconds(0.5);
    if (auto* o = NewRecord.get()) o->set_active(true);
    play("Stamp");
}

void ScoreManager::AddLeaderboard() {
    game_services(engine()).report_score(int64_t(shared(*this).play.score),
                                         LeaderboardIds::of(engine()).leaderboard_rankingboard, [](bool) {});
}

void ScoreManager::ShowLeaderboardUI() {
    game_services(engine()).show_leaderboard(LeaderboardIds::of(engine()).leaderboard_rankingboard);
}

}  // namespace lb
