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

namespace lb {

class GamePlayManager;

class TruckManager : public ComponentOf<TruckManager> {
public:
    TruckManager() { start_order = -10; }  // before the play controller: items add to `duration`

    std::array<std::string, 3> TruckSelect;
    ObjRef start, arrive, truck;
    ObjRef tire1, tire2, blueTire, blueTire2;
    ObjRef RedAlert;
    ObjRef truckGlass1, truckGlass2;
    bool run = false;
    int TruckIndex = -1;
    float duration = 4;
    ObjRef CM;
    bool fevertime = false;
    bool ExtremeTime = false;
    ObjRef EM;
    bool ExOnce = true;
    int busCount = 0;
    float durationbefore = 0;
    float durationvalue = 7;
    ObjRef FeverImg, ExtremeImg;
    bool feverDrive = false;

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

    // Read-only views for tests and the bot.
    float progress() const { return progress_; }
    float alert_alpha() const;
    int look() const { return look_; }

private:
    void set_alert_alpha(float a);
    void tint_body(Color c);
    void show_look(int k);
    void report_truck();
    CompRef<GamePlayManager> GM;
    Sprite* tSR = nullptr;  // the truck body, on this object
    CompRef<Sprite> alert;  // on RedAlert
    Color c;
    double runtime = 0;
    float progress_ = 0;
    float fadeTime = 2;
    bool levelChange = false;
    float s = 0, e = 0.8f;
    float ftime = 0;
    bool first = true;
    int look_ = 0;
};

}  // namespace lb
