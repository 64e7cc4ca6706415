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
#include "data/shared_values.h"
#include "rules/tuning.h"

namespace lb {

class GamePlayManager;
class ExtremeManager;

class TruckManager : public ComponentOf<TruckManager> {
public:
    TruckManager() { start_order = -10; }  // before the play controller: items add to `duration`

    std::array<std::string, 3> TruckSelect;    // body pictures of the three truck looks
    ObjRef start, arrive, truck;               // the drive's start and arrival points; what it moves
    ObjRef tire1, tire2, blueTire, blueTire2;  // tyres of looks 1-2 and of look 0 (stopped at game over)
    ObjRef RedAlert;                           // the alert overlay
    ObjRef truckGlass1, truckGlass2;           // windows of look 0 and of looks 1-2
    ObjRef CM;                                 // the palette the truck colours come from
    ObjRef EM;                                 // the extreme component's object
    ObjRef FeverImg, ExtremeImg;               // the fever and extreme banners ("ModeOn")

    // The truck's state in the game's rules core: its colour, drive and modes.
    rules::Truck& core() const { return shared(*this).game.truck; }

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
    void LevelUp() { core().levelChange = true; }

    // Extreme mode: the drive time of the next episode, the colour test on the extreme board,
    // and the two drive-time swaps (kept for completeness; the play code does them inline).
    void ExtremeLevelUp();
    bool CheckClearEX(int i) const;
    void ExtremeSetting();
    void UndoExtreme();

    // Read-only views for tests and the bot.
    float progress() const { return core().progress; }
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
    float gold_drive() const;  // the gold truck's drive, as the items made it
    ExtremeManager* extreme() const;
    CompRef<GamePlayManager> GM;
    Sprite* tSR = nullptr;                       // the truck body, on this object
    CompRef<Sprite> alert;                       // on RedAlert
    Color c;                                     // the alert's colour; only its alpha changes
    float fadeTime = tuning::kAlertFadeSeconds;  // the alert fade's length
    float s = 0, e = tuning::kAlertFullAlpha;    // the alert's opacity from and to
    float ftime = 0;                             // the fade's parameter, complete at 1
    int look_ = 0;
};

}  // namespace lb
