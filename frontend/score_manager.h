// ScoreManager: the results screen on "GameManager". The game-over sequence calls SetScore
// once; the score counts up, then the best combo and trucks appear, and a beaten best is
// reported to the leaderboard and stamped. A daily game (services/daily_game.h) also shows its
// day and the day's best, and a beaten day's best goes to the day's board.
#pragma once
#include <string>

#include "engine/comp_ref.h"
#include "engine/scene.h"
#include "engine/task.h"
#include "gamekit/kit.h"

namespace lb {

class GamePlayManager;
class DataManager;

class ScoreManager : public ComponentOf<ScoreManager> {
public:
    CompRef<GamePlayManager> gm;                     // the play controller
    ObjRef HS, CS, MaxCombo, Trucks;                 // text widgets: best before, the count-up, best combo, trucks
    ObjRef NewRecord;                                // the new-record mark, hidden until stamped
    ObjRef HSLabel;                                  // the label of HS: "best", or "previous best" once beaten
    ObjRef Reason;                                   // text widget: why the game ended
    ObjRef DailyTag, DailyText;                      // a daily game's badge and its text: the day and its best
    float scoreSpeed = 1;                            // growth of the count-up parameter per second
    float movingScore = 0;                           // the value the count-up has reached
    float EndScore = 0, EndCombo = 0, EndTruck = 0;  // the game's score, best combo and trucks
    float temp = 0;                                  // the count-up parameter, 0 to 1
    bool on = false;                                 // the count-up is running
    bool once = true;                                // the count-up sound is still to start
    CompRef<DataManager> DM;                         // the saved data

    void on_start() override;
    void tick() override;
    void SetScore();
    void ShowScore();
    Task updateHighScore();
    void AddLeaderboard();
    void ShowLeaderboardUI();
    // The board of this game's day when it is a daily game, the all-time board otherwise.
    std::string board_shown() const;
    // The share button: the game just finished goes out as a file or a link (score_share.cpp),
    // and a toast says what became of it.
    void Share();
    // What lost the game, in both languages.
    game::Text loss_reason() const;
};

}  // namespace lb
