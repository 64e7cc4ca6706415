// Touches, hits and scoring: the last step of the play controller's tick.
#include <iterator>

#include "rules/saturating.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "gameplay/extreme_manager.h"
#include "gameplay/box.h"
#include "gameplay/coin_manager.h"
#include "gameplay/fever_mode_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/truck_manager.h"
#include "rules/tuning.h"

namespace lb {

// Works on at most two fingers and takes them in order. The second ray is cast only after the
// first tap has been resolved, so it meets the board as the first tap left it, with that box
// already given its next colour.
void GamePlayManager::handle_touches() {
    auto& play = counters();
    const auto& touches = engine().input().touches;
    // Touches that the UI took (a button, a panel) are not taps on the board, but they are
    // still fingers on the screen.
    int down = int(touches.size());
    // The count includes fingers resting on the UI: one on a button and two on the board make
    // three, and none of them is taken as a tap. Taps are also dropped while isModeChanging is
    // set, which TruckManager::checkMoving clears.
    if (play.isModeChanging || down < 1 || down > 2) return;
    auto* cam_obj = Cam.get();
    auto* cam = cam_obj ? cam_obj->get<Camera>() : nullptr;
    if (!cam) return;
    auto tap = [&](const Touch& t, bool& wrong) {
        // A finger counts only in the frame it lands. One held down from an earlier frame takes no
        // second tap, but still counts towards the limit of two.
        if (t.phase != TouchPhase::Began || t.over_ui) return;
        auto hit = raycast_from_screen(scene(), *cam, t.position, engine().screen_w(), engine().screen_h());
        if (hit) resolve_hit(*hit, wrong);
    };
    bool wrong = false;
    tap(touches[0], wrong);
    if (down == 2) {
        wrong = false;
        tap(touches[1], wrong);
    }
}

// The points are added before the report, so the event carries the combo and score as they stand
// after this tap.
void GamePlayManager::score_right_tap(const SceneObject& obj, const std::string& tag, int colour,
                                      const std::string& outcome) {
    const int32_t points = core().score_right_tap();
    report_tap(obj, tag, colour, outcome, points);
}

// RemoveCoin runs while the coin's component still exists, so it has to come before destroy. For
// packs the field count is lowered here, one for each pack, just as a tap on a pack lowers it.
void GamePlayManager::sweep_coins_and_packs() {
    for (auto* coin : scene().find_all_with_tag("Coin")) {
        if (auto* cm = coin->get<CoinManager>()) cm->RemoveCoin();
        scene().destroy(*coin);
    }
    for (auto* pack : scene().find_all_with_tag("Pack")) {
        scene().destroy(*pack);
        counters().FieldPackLimit -= 1;
    }
}

// Combo and score are read at the moment of the call, so a scoring tap must be scored first. A
// colour of -1 stands for a target without one.
void GamePlayManager::report_tap(const SceneObject& obj, const std::string& tag, int colour, const std::string& outcome,
                                 int points) {
    engine().events().emit(engine().time().frame, "tap",
                           {{"tag", tag},
                            {"object", obj.name},
                            {"colour", int64_t(colour)},
                            {"outcome", outcome},
                            {"points", int64_t(points)},
                            {"combo", int64_t(counters().combo)},
                            {"score", int64_t(counters().score)}});
}

// The tag carried by the hit picks the branch; a tag that matches none of them changes nothing.
void GamePlayManager::resolve_hit(const RayHit& hit, bool& wrong) {
    auto& play = counters();
    SceneObject& obj = *hit.object;
    const std::string& tag = hit.tag;
    // After a bomb, bombColour holds the index of the truck that is leaving. If that was 2, a tap
    // on a box of colour 2 ends here, neither scored nor counted as wrong, until the next truck is
    // in.
    if (core().items.bombColour >= 0 && (tag == "Box" || tag == "Extreme")) {
        const auto* box = obj.get<Box>();
        const auto* ex = obj.get<ExtremeBox>();
        if (core().items.bombed(box ? box->core().BoxIndex : ex ? ex->core().BoxIndex : -1)) return;
    }
    if (tag == "Box") {
        // The ray reached a box past the edge of what lies on it (a box popping out under its
        // pack, or the floor beside a coin where the hidden box stands): not a tap on the box.
        if (auto* box = obj.get<Box>(); box && box->covered()) return;
        resolve_box(obj, wrong);
    } else if (tag == "Pack") {
        if (auto* t = packParticle.get()) scene().spawn(*t, obj.position());
        core().fever.feverCount += 1;
        play.FieldPackLimit -= 1;
        PlaySound("Wood");
        // obj is still read below for its name and position, so destroy must leave the object
        // alive until this call has returned.
        scene().destroy(obj);
        const int32_t points = core().score_right_tap();
        core().combo.use_short_window();
        report_tap(obj, tag, -1, "pack", points);
        common_tail(obj);
    } else if (tag == "Fever") {
        obj.set_active(false);
        if (fm) fm->boxCount -= 1;
        saturating_add_to(play.combo, 1);
        PlaySound("BoxClick");
        // The difference covers the fixed box points and the combo points together, and it stays
        // right when the score saturates, because it measures what was really added.
        int before = play.score;
        saturating_add_to(play.score, tuning::kFeverBoxPoints);
        CalculateScore(play.combo);
        core().combo.restart();
        core().combo.use_short_window();
        // 5 is the index DecideTruck gives the gold truck, just past the ordinary colours 0 to 4.
        report_tap(obj, tag, 5, "fever", play.score - before);
        common_tail(obj);
    } else if (tag == "Extreme") {
        resolve_extreme(obj, wrong);
    } else if (tag == "Coin") {
        PlaySound("BuyAfter");
        report_tap(obj, tag, -1, "coin", 0);
        if (auto* coin = obj.get<CoinManager>()) coin->GetCoin();
    }
}

void GamePlayManager::resolve_box(SceneObject& obj, bool& wrong) {
    auto* box = obj.get<Box>();
    // This counts before the colour is compared, so a wrong box raises feverCount too.
    core().fever.feverCount += 1;
    Clicked = &obj;
    PlaySound("BoxClick");
    // Kept now because DecideColor gives the box a new index before the tap is reported.
    int colour = box ? box->core().BoxIndex : -1;
    if (!box || box->core().BoxIndex != goal) {
        report_tap(obj, "Box", colour, "wrong", 0);
        wrong_tap();
        wrong = true;
        return;
    }
    // The count must fall while BoxIndex still names the tapped colour. After DecideColor it would
    // be taken from the wrong one.
    if (int* n = core().boxes.of(box->core().BoxIndex)) *n -= 1;
    box->Clicked();
    box->DecideColor();
    score_right_tap(obj, "Box", colour, "load");
    if (CheckClear(goal)) colour_cleared();
    core().combo.use_short_window();
    common_tail(obj);
}

// Stopping the truck first keeps it from arriving while ChangeTruck brings in the next one.
// Clicked was set by resolve_box, so LastClickbox names the box that finished the colour.
void GamePlayManager::colour_cleared() {
    if (auto* c = Clicked.get()) LastClickbox = c->name;
    core().truck.run = false;
    CheckBoxes();
    start(ChangeTruck());
    PlaySound("OK");
    engine().events().emit(engine().time().frame, "cleared", {{"colour", int64_t(goal)}});
}

void GamePlayManager::wrong_tap(WrongTap why) {
    if (!gameover) wrongTap = why;  // the first wrong tap of a frame is the one that lost
    PlaySound("WrongClick");
    // Set after the test above; the other way round, the reason for the loss would not be
    // recorded.
    gameover = true;
}

// Must follow the scoring, since both the best combo and the effects go by the combo this tap has
// just reached.
void GamePlayManager::common_tail(SceneObject& hit) {
    auto& play = counters();
    if (play.combo > MaxCombo) MaxCombo = play.combo;
    if (play.combo >= tuning::kComboEffectFrom) {
        Vec3 at = hit.position();
        if (auto* t = comboParticle.get()) scene().spawn(*t, at);
        if (auto* t = comboText.get()) scene().spawn(*t, {at.x, comboTextY, at.z});
    }
}

void GamePlayManager::CalculateScore(int c) { core().add_combo_points(c); }

}  // namespace lb
