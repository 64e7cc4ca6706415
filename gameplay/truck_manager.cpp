#include "gameplay/truck_manager.h"

#include <algorithm>
#include <cmath>

#include "data/shared_values.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "gameplay/extreme_manager.h"
#include "gamekit/kit.h"
#include "gameplay/color_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/tuning.h"

namespace lb {

namespace {
// Vector equality that tolerates rounding, as positions are compared after interpolation.
bool same_place(Vec3 a, Vec3 b) {
    Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}
Vec3 position_of(const ObjRef& r) { return r ? r->position() : Vec3{}; }
void play_state(const ObjRef& r, const std::string& state) {
    if (auto* o = r.get()) {
        o->set_active(true);
        if (auto* a = o->get<Animator>()) a->play(state);
    }
}
}  // namespace

using game::show;

void TruckManager::on_start() {
    GM = game::find<GamePlayManager>(scene(), "GameManager");
    ExOnce = true;
    levelChange = ExtremeTime = feverDrive = false;
    busCount = 0;
    durationbefore = 0;
    durationvalue = tuning::kExtremeDriveSeconds;
    if (auto* t = truck.get()) t->set_position(position_of(start));
    tSR = object().get<Sprite>();
    alert = CompRef<Sprite>(RedAlert);
    if (alert) {
        c = alert->color;
        c.a = 0;
        alert->color = c;
    }
    duration = tuning::kDriveSeconds;
    run = false;
    runtime = engine().time().clock;
    SelectTruck();
    DecideTruck();
    fevertime = false;
    // The first truck is reported by the play controller once the items have added to its drive.
}

void TruckManager::show_look(int k) {
    look_ = k;
    if (tSR) tSR->image = TruckSelect[size_t(k)];
    bool blue = k == 0;
    show(blueTire, blue);
    show(blueTire2, blue);
    show(truckGlass1, blue);
    show(tire1, !blue);
    show(tire2, !blue);
    show(truckGlass2, !blue);
}

void TruckManager::SelectTruck() { show_look(engine().random().range(0, 3)); }

void TruckManager::tint_body(Color col) {
    if (tSR) tSR->color = col;
}

bool TruckManager::CheckClear(int i) const { return GM && GM->CheckClear(i); }

void TruckManager::DecideTruck() {
    auto* cm = CM ? CM->get<ColorManager>() : nullptr;
    if (ExtremeTime && ExOnce) begin_extreme();
    SelectTruck();
    if (fevertime) {
        play_state(FeverImg, "ModeOn");
        if (cm) tint_body(cm->GoldC);
        feverDrive = true;
        TruckIndex = 5;
        if (GM) GM->FeverOn();
        return;
    }
    // Only colours that still have boxes on the board in play; should none have any (a board
    // out of step), take the draw as it is rather than draw for ever.
    auto empty = [this](int i) { return ExtremeTime ? CheckClearEX(i) : CheckClear(i); };
    int a = engine().random().range(0, 5);
    if (!first) {
        bool any = false;
        for (int i = 0; i < 5; ++i) any = any || !empty(i);
        if (any)
            while (empty(a)) a = engine().random().range(0, 5);
        else
            engine().log().line("DecideTruck: no colour left on the board");
    }
    if (cm) tint_body(cm->of(a));
    TruckIndex = a;
    first = false;
}

void TruckManager::report_truck() {
    float drive = feverDrive ? (GM ? GM->maxfevertime : tuning::kFeverDriveSeconds) : duration;
    engine().events().emit(engine().time().frame, "truck", {{"colour", int64_t(TruckIndex)}, {"drive", double(drive)}});
}

float TruckManager::alert_alpha() const { return alert ? alert->color.a : 0.f; }

void TruckManager::set_alert_alpha(float a) {
    c.a = a;
    if (alert) alert->color = c;
}

void TruckManager::tick() {
    if (!run) {
        runtime = engine().time().clock;
        return;
    }
    if (GM && GM->gameover) return;
    Drive();
    if (object().position().x > tuning::kAlertFromX) {
        ftime += engine().time().delta / fadeTime;
        set_alert_alpha(lerp(s, e, clamp01(ftime)));
    }
}

void TruckManager::Drive() {
    invoke_after(0.1, [this] { checkMoving(); });
    float T = feverDrive ? (GM ? GM->maxfevertime : tuning::kFeverDriveSeconds) : duration;
    progress_ = T > 0 ? std::clamp(float((engine().time().clock - runtime) / T), 0.f, 1.f) : 1.f;
    Vec3 a = position_of(start), b = position_of(arrive);
    if (auto* t = truck.get()) t->set_position(a + (b - a) * progress_);
    if (!truck || !same_place(truck->position(), b)) return;
    auto& play = shared(*this).play;
    if (feverDrive) {
        engine().log().line("FeverEnd");
        play.isModeChanging = true;
        run = false;
        truck->set_position(a);
        ftime = 0;
        set_alert_alpha(0);
        fevertime = feverDrive = false;
        if (GM) GM->FeverEnd();
    } else {
        if (GM) GM->truck_arrived();
        run = false;
        game::play_sound(scene(), "WrongClick");
        truck->set_position(a);
        ftime = 0;
        set_alert_alpha(0);
    }
}

void TruckManager::checkMoving() {
    auto& play = shared(*this).play;
    if (play.isModeChanging) {
        engine().log().line("CheckMode");
        play.isModeChanging = false;
    }
}

void TruckManager::Order() {
    if (busCount > tuning::kExtremeTrucks - 1) end_extreme();
    run = true;
    Component::start(TruckSwitch());
    ftime = 0;
    set_alert_alpha(0);
}

Task TruckManager::TruckSwitch() {
    co_await wait_seconds(tuning::kTruckSwitchDelay);
    DecideTruck();
    if (GM) GM->bomb_truck_arrived();
    if (levelChange) {
        SpeedUp();
        levelChange = false;
    }
    if (auto* em = extreme()) em->ShowText();
    if (ExtremeTime) busCount += 1;
    report_truck();
}

ExtremeManager* TruckManager::extreme() const { return EM ? EM->get<ExtremeManager>() : nullptr; }

// The truck switch that follows the extreme trigger brings the extreme board in.
void TruckManager::begin_extreme() {
    ExOnce = false;
    durationbefore = duration;
    duration = durationvalue;
    play_state(ExtremeImg, "ModeOn");
    if (GM) GM->ExtremeStart();
}

// The Order after the ninth extreme truck has been cleared: the normal drive time comes back.
void TruckManager::end_extreme() {
    engine().log().line("ExtremeTruck End");
    int trucks = busCount;
    ExtremeTime = false;
    busCount = 0;
    duration = durationbefore;
    ExOnce = true;
    if (auto* em = extreme()) em->SetIdle();
    engine().events().emit(engine().time().frame, "extreme_end",
                           {{"episode", int64_t(GM ? GM->extreme_episodes : 0)},
                            {"trucks", int64_t(trucks)},
                            {"drive", double(duration)}});
    if (GM) GM->ExtremeEnd();
}

void TruckManager::ExtremeLevelUp() {
    engine().log().line("ExtremeLevelUP");
    if (durationvalue > tuning::kExtremeDriveFloor) durationvalue -= tuning::kExtremeDriveStep;
}

bool TruckManager::CheckClearEX(int i) const {
    auto* em = extreme();
    return em && i >= 0 && i < 5 && em->max_count(i) == 0;
}

void TruckManager::ExtremeSetting() {
    durationbefore = duration;
    duration = durationvalue;
}

void TruckManager::UndoExtreme() { duration = durationbefore; }

void TruckManager::TruckOver() {
    ftime = 0;
    set_alert_alpha(0);
    run = false;
    auto stop = [](const ObjRef& r) {
        if (auto* o = r.get())
            if (auto* a = o->get<Animator>()) a->enabled = false;
    };
    if (TruckIndex != 0) {
        stop(tire1);
        stop(tire2);
    } else {
        stop(blueTire);
        stop(blueTire2);
    }
}

void TruckManager::SlowTruck() { duration += tuning::kSlowTruckBonus; }

void TruckManager::SpeedUp() {
    duration = duration > tuning::kDriveShortest ? duration - tuning::kDriveStep : tuning::kDriveShortest;
}

}  // namespace lb
