// Extreme mode on the play controller's side: the start and the end of an episode, and the tap
// on a numbered box, which must be the next number of the truck's colour.
#include "rules/saturating.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "gameplay/extreme_manager.h"
#include "gamekit/kit.h"
#include "gameplay/box.h"
#include "gameplay/coin_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/truck_manager.h"

namespace lb {

using game::show;

void GamePlayManager::ExtremeStart() {
    if (TM) TM->ExtremeLevelUp();
    core().extreme.playEx = true;
    BoxCheck = true;
    show(ExtremeBoard, true);
    if (EM) {
        EM->OnText();
        EM->ShuffleArray();
        EM->IdleSetting();
    }
    sweep_coins_and_packs();
    // The normal board leaves now. Its last tapped box would take it away at the end of its
    // bounce, but an episode begun by the clear bomb has no such box, and on a slow phone the
    // bounce can end before the episode has begun; left up, its boxes would show (and take taps)
    // between the extreme ones.
    show(NormalBoard, false);
    core().extreme.extreme_episodes += 1;
    engine().events().emit(
        engine().time().frame, "extreme_start",
        {{"episode", int64_t(core().extreme.extreme_episodes)}, {"drive", double(core().truck.duration)}});
}

void GamePlayManager::ExtremeEnd() {
    core().extreme.playEx = core().extreme.ExtremeOn = BoxCheck = false;
    if (!core().truck.fevertime) show(NormalBoard, true);
    if (TM) {
        core().truck.ExtremeTime = false;
        core().truck.run = false;
    }
    CheckBoxes();
    for (auto& ref : BoxObj)
        if (auto* o = ref.get())
            if (auto* a = o->get<Animator>()) a->reset();
    start(ChangeTruck());
}

void GamePlayManager::resolve_extreme(SceneObject& obj, bool& wrong) {
    // Once an episode has ended its board stays up only until the last tapped box has bounced;
    // its counters are already reset, so a tap there counts for nothing.
    if (!core().extreme.playEx) return;
    auto* box = obj.get<ExtremeBox>();
    Clicked = &obj;
    PlaySound("BoxClick");
    int colour = box ? box->core().BoxIndex : -1;
    int* current = EM ? EM->current_num_of(goal) : nullptr;
    int* remaining = EM ? EM->max_count_of(goal) : nullptr;
    if (!box || !current || !remaining || box->core().BoxIndex != goal || box->core().BoxOrderNum != *current) {
        report_tap(obj, "Extreme", colour, "wrong", 0);
        // The right colour out of its number order is a loss of its own kind, and the results say so.
        const bool right_colour = box && box->core().BoxIndex == goal;
        wrong_tap(right_colour ? WrongTap::Order : WrongTap::Colour);
        wrong = true;
        return;
    }
    *current += 1;
    *remaining -= 1;
    box->Clicked();
    game::show(box->boxNum, false);
    box->DecideColor();
    score_right_tap(obj, "Extreme", colour, "extreme");
    if (CheckClearEX(goal)) {
        LastClickEx = obj.name;
        core().truck.run = false;
        CheckBoxes();
        *current = 1;
        start(ChangeTruck());
        PlaySound("OK");
        engine().events().emit(engine().time().frame, "cleared", {{"colour", int64_t(goal)}});
    }
    core().combo.use_short_window();
    common_tail(obj);
}

}  // namespace lb
