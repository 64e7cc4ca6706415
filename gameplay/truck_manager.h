// TruckManager: the trucks of a game, one after another. It picks each truck's look and
// colour, drives it from `start` to `arrive`, fades in the red alert as it nears the bay, ends
// the game when a normal truck arrives and ends fever mode when the gold truck arrives. It sits
// on the truck object itself ("Truck"), so the alert line reads the truck's own position.
#pragma once
#include <array>
#include <string>

#include "engine/comp_ref.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/task.h"
#include "gameplay/tuning.h"

namespace lb {

class GamePlayManager;
class ExtremeManager;

class TruckManager : public ComponentOf<TruckManager> {
public:
    TruckManager() { start_order = -10; }  // before the play controller: items add to `duration`

    std::array<std::string, 3> TruckSelect;              // body pictures of the three truck looks
    ObjRef start, arrive, truck;                         // the drive's start and arrival points; what it moves
    ObjRef tire1, tire2, blueTire, blueTire2;            // tyres of looks 1-2 and of look 0 (stopped at game over)
    ObjRef RedAlert;                                     // the alert overlay
    ObjRef truckGlass1, truckGlass2;                     // windows of look 0 and of looks 1-2
    bool run = false;                                    // a truck is driving
    int TruckIndex = -1;                                 // the truck's colour index 0..4, 5 for the gold truck
    float duration = tuning::kDriveSeconds;              // a normal truck's drive, seconds
    ObjRef CM;                                           // the palette the truck colours come from
    bool fevertime = false;                              // the next truck is the gold truck
    bool ExtremeTime = false;                            // extreme mode is due or under way
    ObjRef EM;                                           // the extreme component's object
    bool ExOnce = true;                                  // extreme mode may start at the next truck switch
    int busCount = 0;                                    // trucks of the current extreme episode
    float durationbefore = 0;                            // the normal drive, kept during extreme mode
    float durationvalue = tuning::kExtremeDriveSeconds;  // an extreme truck's drive, seconds
    ObjRef FeverImg, ExtremeImg;                         // the fever and extreme banners ("ModeOn")
    bool feverDrive = false;                             // the current drive is the gold truck's

    void on_start() override;
    void tick() override;

    void SelectTruck();
    void DecideTruck();
    void Drive();
    void checkMoving();
    void Order();
    Task TruckSwitch();
    bool CheckClear(int i) const;
    void TruckOver();
    void SlowTruck();
    void SpeedUp();
    void LevelUp() { levelChange = true; }

    // Extreme mode: the drive time of the next episode, the colour test on the extreme board,
    // and the two drive-time swaps (kept for completeness; the play code does them inline).
    void ExtremeLevelUp();
    bool CheckClearEX(int i) const;
    void ExtremeSetting();
    void UndoExtreme();

    // Read-only views for tests and the bot.
    float progress() const { return progress_; }
    float alert_alpha() const;
    int look() const { return look_; }
    // The "truck" event: this truck's colour and the drive it really has.
    void report_truck();

private:
    void set_alert_alpha(float a);
    void tint_body(Color c);
    void show_look(int k);
    void begin_extreme();
    void end_extreme();
    ExtremeManager* extreme() const;
    CompRef<GamePlayManager> GM;
    Sprite* tSR = nullptr;                       // the truck body, on this object
    CompRef<Sprite> alert;                       // on RedAlert
    Color c;                                     // the alert's colour; only its alpha changes
    double runtime = 0;                          // clock time at which the drive began
    float progress_ = 0;                         // the drive done, 0..1
    float fadeTime = tuning::kAlertFadeSeconds;  // the alert fade's length
    bool levelChange = false;                    // a level-up waits for the next truck switch
    float s = 0, e = tuning::kAlertFullAlpha;    // the alert's opacity from and to
    float ftime = 0;                             // the fade's parameter, complete at 1
    bool first = true;                           // the next colour is the game's first
    int look_ = 0;
};

}  // namespace lb
