/*
 * Drives the trucks of a game against the clock and decides what each one asks for. While the run
 * flag is set, tick moves the truck through Drive, which on arrival either ends fever or tells the
 * play controller that a normal truck got through. Order sets the next truck going and starts
 * TruckSwitch, which picks its colour and mode after a short delay. Colour, drive time and mode
 * flags live in the shared rules state, so the play controller and this component see the same
 * values, while the look and the alert fade are kept here.
 */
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
#include "rules/tuning.h"

namespace lb {

namespace {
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
    rules::Truck& t = core();
    // Clears whatever the last game left in the shared state, so the positions and runtime have to
    // be set after it. Anything that lengthens the drive must also come later or it is lost here.
    t = rules::Truck{};
    t.from = position_of(start);
    t.to = position_of(arrive);
    if (auto* body = truck.get()) body->set_position(t.from);
    tSR = object().get<Sprite>();
    alert = CompRef<Sprite>(RedAlert);
    if (alert) {
        // The whole colour is kept in c so that set_alert_alpha can write it back with nothing but
        // the alpha changed.
        c = alert->color;
        c.a = 0;
        alert->color = c;
    }
    t.runtime = engine().time().clock;
    // DecideTruck draws a look again, so the start takes two look draws from the random sequence.
    // Dropping either shifts every later draw, and the same seed would give another game.
    SelectTruck();
    DecideTruck();
    core().fevertime = false;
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

// The upper bound has to be excluded: TruckSelect holds three pictures, at 0 to 2.
void TruckManager::SelectTruck() { show_look(engine().random().range(0, 3)); }

void TruckManager::tint_body(Color col) {
    if (tSR) tSR->color = col;
}

bool TruckManager::CheckClear(int i) const { return GM && GM->CheckClear(i); }

// The order matters: the extreme board comes in before a colour is drawn, so the draw is tested
// against the board about to be played. Fever goes before the colour draw and leaves early with
// index 5.
void TruckManager::DecideTruck() {
    auto* cm = CM ? CM->get<ColorManager>() : nullptr;
    if (core().ExtremeTime && core().ExOnce) begin_extreme();
    SelectTruck();
    if (core().fevertime) {
        play_state(FeverImg, "ModeOn");
        if (cm) tint_body(cm->GoldC);
        // fevertime asks for a gold truck, while feverDrive says that one is on the road. Drive
        // goes by the second.
        core().feverDrive = true;
        core().TruckIndex = 5;
        if (GM) GM->FeverOn();
        return;
    }
    // Only colours that still have boxes on the board in play; should none have any (a board
    // out of step), take the draw as it is rather than draw for ever.
    auto empty = [this](int i) { return core().ExtremeTime ? CheckClearEX(i) : CheckClear(i); };
    int a = engine().random().range(0, 5);
    // The first truck takes its draw untested, because this component starts before the play
    // controller.
    if (!core().first) {
        bool any = false;
        for (int i = 0; i < 5; ++i) any = any || !empty(i);
        // With boxes left in colours 1 and 4 only, a draw of 2 is repeated until 1 or 4 comes up.
        // The check for any colour at all keeps this loop from running for ever.
        if (any)
            while (empty(a)) a = engine().random().range(0, 5);
        else
            engine().log().line("DecideTruck: no colour left on the board");
    }
    if (cm) tint_body(cm->of(a));
    core().TruckIndex = a;
    core().first = false;
}

void TruckManager::report_truck() {
    float drive = core().drive_seconds(gold_drive());
    engine().events().emit(engine().time().frame, "truck",
                           {{"colour", int64_t(core().TruckIndex)}, {"drive", double(drive)}});
}

float TruckManager::alert_alpha() const { return alert ? alert->color.a : 0.f; }

void TruckManager::set_alert_alpha(float a) {
    c.a = a;
    if (alert) alert->color = c;
}

void TruckManager::tick() {
    if (!core().run) {
        // While the truck stands, its start time follows the clock, so waiting is not counted as
        // driving: stopped at 10 s and released at 13 s, it sets off from 13 s.
        core().runtime = engine().time().clock;
        return;
    }
    if (GM && GM->gameover) return;
    Drive();
    if (object().position().x > tuning::kAlertFromX) {
        // ftime grows by the share of fadeTime that has passed, so the fade takes fadeTime seconds
        // at any frame rate; the clamp then holds it at full opacity.
        ftime += engine().time().delta / fadeTime;
        set_alert_alpha(lerp(s, e, clamp01(ftime)));
    }
}

void TruckManager::Drive() {
    // Queued before the move because an arrival clears run, and no further Drive follows until the
    // next Order. This late call still lifts the isModeChanging block that the end of fever sets
    // below.
    invoke_after(0.1, [this] { checkMoving(); });
    core().from = position_of(start);  // the screen's fitting may have moved the bay
    core().to = position_of(arrive);
    const bool arrived = core().drive_to(engine().time().clock, gold_drive());
    if (auto* t = truck.get()) t->set_position(core().position());
    if (!truck || !arrived) return;
    const Vec3 a = core().from;
    auto& play = shared(*this).play;
    // Tests the drive under way, not fevertime: fever may have been earned while a normal truck
    // was on the road, and that truck's arrival still counts as a normal one.
    if (core().feverDrive) {
        engine().log().line("FeverEnd");
        play.isModeChanging = true;
        core().run = false;
        truck->set_position(a);
        ftime = 0;
        set_alert_alpha(0);
        core().fevertime = core().feverDrive = false;
        if (GM) GM->FeverEnd();
    } else {
        if (GM) GM->truck_arrived();
        core().run = false;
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
    // Comes before run is set, so the next truck sets off with the normal drive time already
    // restored.
    if (core().extreme_over()) end_extreme();
    core().run = true;
    // Qualified because the member start, the drive's first point, hides the inherited function of
    // that name.
    Component::start(TruckSwitch());
    ftime = 0;
    set_alert_alpha(0);
}

Task TruckManager::TruckSwitch() {
    co_await wait_seconds(tuning::kTruckSwitchDelay);
    // The truck is already rolling by now. The bomb's old colour is released only once the new one
    // is decided, and a pending level change is applied before the report so that the event shows
    // the drive this truck really has.
    DecideTruck();
    if (GM) GM->bomb_truck_arrived();
    if (core().levelChange) {
        SpeedUp();
        core().levelChange = false;
    }
    if (auto* em = extreme()) em->ShowText();
    if (core().ExtremeTime) core().busCount += 1;
    report_truck();
}

float TruckManager::gold_drive() const { return shared(*this).game.fever.maxfevertime; }

ExtremeManager* TruckManager::extreme() const { return EM ? EM->get<ExtremeManager>() : nullptr; }

// The truck switch that follows the extreme trigger brings the extreme board in.
void TruckManager::begin_extreme() {
    core().begin_extreme();
    play_state(ExtremeImg, "ModeOn");
    if (GM) GM->ExtremeStart();
}

// The Order after the ninth extreme truck has been cleared: the normal drive time comes back.
void TruckManager::end_extreme() {
    engine().log().line("ExtremeTruck End");
    // Read before the rules state closes the episode, so the event gives the count the episode
    // reached. The drive in the same event is read afterwards and is the restored one.
    int trucks = core().busCount;
    core().end_extreme();
    if (auto* em = extreme()) em->SetIdle();
    engine().events().emit(engine().time().frame, "extreme_end",
                           {{"episode", int64_t(shared(*this).game.extreme.extreme_episodes)},
                            {"trucks", int64_t(trucks)},
                            {"drive", double(core().duration)}});
    if (GM) GM->ExtremeEnd();
}

void TruckManager::ExtremeLevelUp() {
    engine().log().line("ExtremeLevelUP");
    core().extreme_level_up();
}

bool TruckManager::CheckClearEX(int i) const {
    auto* em = extreme();
    // Without an extreme component, or for an index outside 0 to 4, the answer is false: the
    // colour does not count as cleared.
    return em && i >= 0 && i < 5 && em->max_count(i) == 0;
}

void TruckManager::ExtremeSetting() {
    core().durationbefore = core().duration;
    core().duration = core().durationvalue;
}

void TruckManager::UndoExtreme() { core().duration = core().durationbefore; }

void TruckManager::TruckOver() {
    ftime = 0;
    set_alert_alpha(0);
    core().run = false;
    auto stop = [](const ObjRef& r) {
        if (auto* o = r.get())
            if (auto* a = o->get<Animator>()) a->enabled = false;
    };
    if (core().TruckIndex != 0) {
        stop(tire1);
        stop(tire2);
    } else {
        stop(blueTire);
        stop(blueTire2);
    }
}

// Takes effect only after on_start, which resets the truck's state.
void TruckManager::SlowTruck() { core().slow(); }

void TruckManager::SpeedUp() { core().speed_up(); }

}  // namespace lb
