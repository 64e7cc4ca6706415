// GamePlayManager: the play controller on "GameManager" of the play scene. It runs the ready/go
// countdown, keeps the head-up display current, times out the combo, triggers extreme mode,
// raises the level, counts the boxes of each colour, sends the next truck when a colour is
// cleared, enters game over and, last in every tick, resolves the player's touches. The state
// that decides the game (counters, box counts, truck, combo clock, fever gauge, level, items,
// extreme mode) lives on the rules core (rules/game.h); this component reads and changes it there.
//
// One class, its operations in files by concern:
//   game_play_manager.cpp  scene start, frame tick, countdown, first placement, truck change
//   play_taps.cpp          touches, hits, scoring
//   play_fever.cpp         fever on and off
//   play_game_over.cpp     game-over entry, the two blink sequences, results, replay
//   play_extreme.cpp       an extreme episode's start and end, the numbered taps
//   play_items.cpp         items applied at start, the clear bomb, the in-game shop panel
//   play_reward.cpp        the reward panel after a game
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/shared_values.h"
#include "engine/camera.h"
#include "engine/comp_ref.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/task.h"
#include "engine/ui.h"
#include "gamekit/kit.h"
#include "rules/tuning.h"

namespace lb {

class TruckManager;
class FeverModeManager;
class ExtremeManager;
class BoxManager;
class DataManager;
class Box;

class GamePlayManager : public ComponentOf<GamePlayManager> {
public:
    // Scene references and state, in the order the play controller declares them. "Start":
    // set at scene start; the rest comes from the layout or keeps its value from creation.
    std::vector<ObjRef> BoxObj;                     // the normal board's boxes, each with a Box
    ObjRef Cam;                                     // the camera the tap ray is cast through
    ObjRef GameOver, GameOver2;                     // the result panels, shown at the end of a game-over sequence
    ObjRef GameOverBG;                              // the game-over backdrop, shown at game-over entry
    int goal = -1;                                  // the truck's colour index, the colour a tap must match
    bool gameover = false;                          // the game is lost (wrong tap or the truck arrived)
    ObjRef Clicked;                                 // the box hit by the last box or extreme-box tap
    bool once = true;                               // until the first placement; again once game over has begun
    CompRef<TruckManager> TM;                       // the truck, on "Truck"
    ObjRef hm;                                      // the how-to pages
    ObjRef Score, HighScore;                        // text widgets: this game's score, the best before it
    int savedScore = 0;                             // the best score before this game (start)
    bool coinsBanked = false;                       // the game's coins are in the balance (game over)
    std::string KeyString = "HighScore";            // the preference key of the best score
    int MaxCombo = 0;                               // the highest combo of this game
    int Trucks = 0;                                 // trucks sent in this game
    ObjRef packParticle, comboParticle, comboText;  // templates: pack burst, combo burst, combo number
    // Where the combo number floats up from: over the tapped box's column at this height (world
    // units), on the dock edge between the truck and the board, so it never hides a box.
    float comboTextY = 0;
    ObjRef Ready, Go;                        // the countdown's banners
    float standby = 0;                       // seconds since the countdown began
    bool ready = true;                       // the countdown is running
    float readySpeed = tuning::kReadySpeed;  // the ready banner's slide; 0 once "go" shows
    bool soundOnce = true;                   // the ready sound is still to play
    bool goShown = false;                    // "go" has shown; the truck sets off kGoToDrive later
    bool timeOver = false;                   // lost by the truck's arrival (picks the game-over sequence)
    // Why a wrong tap was wrong, for the results to say: another colour, or the right colour
    // out of its number order on the extreme board.
    enum class WrongTap { Colour, Order } wrongTap = WrongTap::Colour;
    ObjRef fever;                                   // the gauge's slider
    ObjRef feverBoard;                              // the fever board
    CompRef<FeverModeManager> fm;                   // its component
    ObjRef fever1, fever2, fever3, fever4, fever5;  // indicators: 1-2 gauge full, 3-5 during fever
    ObjRef NormalBoard, ExtremeBoard;               // the parents of the two boards
    CompRef<ExtremeManager> EM;                     // extreme mode, on "ExtremeM"
    bool BoxCheck = false;                          // a special board (fever, extreme) is taking over
    CompRef<BoxManager> BM;                         // the shop and its item flags, on "BoxManager"
    ObjRef BombBtn;                                 // the bomb button, shown while the bomb may be used
    ObjRef bombBlast;                               // template: the flash and sparks of the bomb, over the board
    ObjRef TSBuy, FMBuy, CBBuy;                     // markers: an item was bought in this scene's shop
    ObjRef TSOn, FMOn;                              // markers: the slow truck / longer fever is on this game
    ObjRef Shop;                                    // the in-game shop panel (the shop object's first child)
    bool On = true;                                 // sound is on (mirrors the sound switch)
    ObjRef SoundOff, SoundOn;                       // the switch's buttons: shown while sound is on / off
    CompRef<DataManager> DM;                        // the saved data, on "DataManager"
    ObjRef coinSpr;                                 // the coin icon of the display
    ObjRef coinValue;                               // text widget: the coin balance
    std::string LastClickbox, LastClickEx;          // names of the box / extreme box that cleared a colour
    ObjRef RewardsAdsPanel;                         // the reward panel offered after a game
    ObjRef coinValue2;                              // text widget: this game's coins, on the reward panel

    GamePlayManager() {
        once = true;
        KeyString = "HighScore";
    }

    // The game's rules core: its counters, box counts, truck, combo clock, fever gauge and level.
    rules::Game& core() { return shared(*this).game; }
    const rules::Game& core() const { return shared(*this).game; }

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
    // The packs and coins lying on the normal board (objects of their own, not its children)
    // leave and come back with it: neither drawn nor hit while the fever board is up.
    void show_board_pieces(bool shown);

    // Game over.
    Task GameoverSynop();
    Task GameoverSynop2();
    void ReGameBtn();

    // Extreme mode.
    void ExtremeStart();
    void ExtremeEnd();

    // Items.
    void ItemCheck();
    void BombClick();
    void ShowShop();

    // The results screen's count-up, started when the results show; the scene that lays out the
    // results installs it.
    void on_results(std::function<void()> show) { show_score_ = std::move(show); }

    // The reward panel.
    void RewardPanelEarned();
    void RewardPanelOff();

    // Box count of a colour index 0..4 (BlueBox .. YellowBox); null otherwise.
    int* box_count(int index) { return core().boxes.of(index); }
    // What the board's partners tell the controller: a box of that colour counts again (its coin
    // is gone); the truck reached the dock uncleared, which loses the game; the truck the bomb
    // called is here.
    void count_box(int colour) {
        if (int* n = box_count(colour)) *n += 1;
    }
    void truck_arrived() { gameover = timeOver = true; }
    void bomb_truck_arrived() { core().items.bombColour = -1; }
    PlayCounters& counters() { return shared(*this).play; }

private:
    std::function<void()> show_score_;
    void countdown_step();
    void level_step();
    void resolve_hit(const RayHit& hit, bool& wrong);
    void resolve_box(SceneObject& obj, bool& wrong);
    void resolve_extreme(SceneObject& obj, bool& wrong);
    void wrong_tap(WrongTap why = WrongTap::Colour);
    void colour_cleared();
    void common_tail(SceneObject& hit);
    void game_over_entry();
    void keep_what_the_game_earned();
    void show_results();
    void report_tap(const SceneObject& obj, const std::string& tag, int colour, const std::string& outcome, int points);
    // A right tap on a box of either board: the combo grows, the score with it, the combo
    // window starts again, and the tap goes to the event log.
    void score_right_tap(const SceneObject& obj, const std::string& tag, int colour, const std::string& outcome);
    // Every coin and pack off the board (an extreme episode's start, the clear bomb).
    void sweep_coins_and_packs();
};

}  // namespace lb
