// ScoreManager: the results screen on "GameManager". The game-over sequence calls SetScore
// once; the score counts up, then the best combo and trucks appear, and a beaten best is
// reported to the leaderboard and stamped.
#pragma once
#include "engine/comp_ref.h"
#include "engine/scene.h"
#include "engine/task.h"

namespace lb {

class GamePlayManager;
class DataManager;

class ScoreManager : public ComponentOf<ScoreManager> {
public:
    CompRef<GamePlayManager> gm;
    ObjRef HS, CS, MaxCombo, Trucks;  // text widgets
    ObjRef NewRecord;
    float scoreSpeed = 1;
    float movingScore = 0;
    float EndScore = 0, EndCombo = 0, EndTruck = 0;
    float temp = 0;
    bool on = false;
    bool once = true;
    CompRef<DataManager> DM;

    void on_start() override;
    void tick() override;
    void SetScore();
    void ShowScore();
    Task updateHighScore();
    void AddLeaderboard();
    void ShowLeaderboardUI();
};

}  // namespace lb
