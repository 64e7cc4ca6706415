// GamePlayManager: the play controller on "GameManager" of the play scene. It runs the ready/go
// countdown, keeps the head-up display current, times out the combo, triggers extreme mode,
// raises the level, counts the boxes of each colour, sends the next truck when a colour is
// cleared, enters game over and, last in every tick, resolves the player's touches.
//
// One class, its operations in files by concern:
//   game_play_manager.cpp  scene start, frame tick, countdown, first placement, truck change
//   play_taps.cpp          touches, hits, scoring
//   play_fever.cpp         fever on and off
//   play_game_over.cpp     game-over entry, the two blink sequences, results, replay
//   play_items.cpp         items applied at start, the clear bomb, the in-game shop buttons
#pragma once
#include <string>
#include <vector>

#include "data/shared_values.h"
#include "engine/camera.h"
#include "engine/comp_ref.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/task.h"
#include "engine/ui.h"
#include "gamekit/kit.h"

namespace lb {

class TruckManager;
class FeverModeManager;
class ExtremeManager;
class BoxManager;
class DataManager;
class Box;

class GamePlayManager : public ComponentOf<GamePlayManager> {
public:
    // Scene references and state, in the order the play controller declares them.
    std::vector<ObjRef> BoxObj;
    ObjRef Cam;
    ObjRef GameOver, GameOver2, GameOverBG;
    int BlueBox = 0, GreenBox = 0, RedBox = 0, WhiteBox = 0, YellowBox = 0;
    int goal = -1;
    bool gameover = false;
    ObjRef Clicked;
    bool once = true;
    int level = 1;
    CompRef<TruckManager> TM;
    ObjRef hm;
    ObjRef Score, HighScore;  // text widgets
    float combotime = 0, comboDelay = 1.5f, combo1 = 2.5f, combo2 = 1.5f;
    int savedScore = 0;
    std::string KeyString = "HighScore";
    int MaxCombo = 0;
    int Trucks = 0;
    ObjRef packParticle, comboParticle, comboText;
    ObjRef Ready, Go;
    float standby = 0;
    bool ready = true;
    float readySpeed = 20;
    bool soundOnce = true;
    bool timeOver = false;
    int feverCount = 0;
    int maxCount = 70;
    ObjRef fever;  // slider
    float maxfevertime = 3;
    ObjRef feverBoard;
    CompRef<FeverModeManager> fm;
    ObjRef fever1, fever2, fever3, fever4, fever5;
    bool ExtremeOn = false;
    ObjRef NormalBoard, ExtremeBoard;
    CompRef<ExtremeManager> EM;
    int ExtremeLevel = 1;
    bool BoxCheck = false;
    int scoreStep = 1;
    bool playEx = false;
    CompRef<BoxManager> BM;
    bool ItemTS = false, ItemFM = false, ItemCB = false;
    ObjRef BombBtn;
    bool canBomb = false;
    ObjRef TSBuy, FMBuy, CBBuy;
    ObjRef TSOn, FMOn;
    ObjRef Shop;
    bool On = true;
    ObjRef SoundOff, SoundOn;
    CompRef<DataManager> DM;
    ObjRef coinSpr;
    ObjRef coinValue;  // text widget
    std::string LastClickbox, LastClickEx;
    ObjRef RewardsAdsPanel;
    ObjRef coinValue2;  // text widget

    GamePlayManager() {
        once = true;
        level = 1;
        KeyString = "HighScore";
    }

    void on_start() override;
    void tick() override;

    void CheckBoxes();
    bool CheckClear(int i) const;
    bool CheckClearEX(int i) const;
    void firstBox();
    Task ChangeTruck();
    Task ReadyEnd();
    void PlaySound(const std::string& name) { game::play_sound(scene(), name); }
    void SoundControl();
    void ShowHowtoPlayinGame();

    // Taps and scoring.
    void handle_touches();
    void CalculateScore(int c);

    // Fever.
    void FeverOn();
    void FeverEnd();

    // Game over.
    Task GameoverSynop();
    Task GameoverSynop2();
    void ReGameBtn();

    // Items.
    void ItemCheck();
    void BombClick();
    void TruckBuy();
    void FeverBuy();
    void BombBuy();
    void ShowShop();

    // Box count of a colour index 0..4 (BlueBox .. YellowBox); null otherwise.
    int* box_count(int index);
    PlayCounters& counters() { return shared(*this).play; }

private:
    void countdown_step();
    void level_step();
    void resolve_hit(const RayHit& hit, bool& wrong);
    void resolve_box(SceneObject& obj, bool& wrong);
    void wrong_tap();
    void colour_cleared();
    void common_tail(SceneObject& hit);
    void game_over_entry();
    void show_results();
    void report_tap(const SceneObject& obj, const std::string& tag, int colour, const std::string& outcome, int points);
};

}  // namespace lb
