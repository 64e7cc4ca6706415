// Extreme mode: every 50000 points a board of numbered boxes takes over for nine trucks, and the
// boxes of the truck's colour must be tapped in ascending order, from 1.
//
// ExtremeManager (on "ExtremeM") keeps, per colour index, how many boxes still wait to be tapped
// (`MaxCount`, Box1MaxCount .. Box5MaxCount) and the number the next correct tap must carry
// (`CurrentNum`, Box1CurrentNum .. Box5CurrentNum), and works on the whole board. ExtremeBox is
// one numbered box. The play controller starts and ends an episode (play_extreme.cpp) and
// resolves the taps; the truck decides when (truck_manager.cpp).
//
// The order rule rests on one invariant, kept by every operation here and by the tap: for each
// colour c other than the truck's, CurrentNum(c) is 1 and its boxes carry 1..MaxCount(c) once
// each; the truck's colour g carries CurrentNum(g) .. CurrentNum(g)+MaxCount(g)-1 once each. So
// while an episode runs the MaxCounts add up to the number of boxes, and some colour always has
// a box for the next truck.
#pragma once
#include <array>
#include <vector>

#include "engine/animator.h"
#include "engine/comp_ref.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "rules/extreme.h"

namespace lb {

class TruckManager;
class ColorManager;
class BoxManager;
class GamePlayManager;
class ExtremeManager;

class ExtremeBox : public ComponentOf<ExtremeBox> {
public:
    CompRef<ExtremeManager> EM;   // the extreme component
    CompRef<ColorManager> CM;     // the palette
    ObjRef boxNum;                // the number label (a WorldText), showing the order number
    CompRef<BoxManager> BM;       // the shop, for the costume
    ObjRef Cover;                 // the costume's cover overlay
    bool hasCover = true;         // the selected costume has a cover
    bool ModeChange = false;      // the click reached its mode check while no special board took over
    ObjRef text;                  // the badge shown on every box while an episode runs; the label sits on it
    CompRef<GamePlayManager> gm;  // the play controller

    void on_create() override;
    void on_start() override;
    void tick() override;

    void DecideColor();
    void Clicked();
    void ModeCheck();  // from the click animation, before it ends
    void unClick();    // from the click animation, when it ends
    void gameoverPick();

    Sprite* sprite() const { return sr_; }
    Animator* animator() const { return ani_; }
    // This box on the rules core's extreme board: its colour and order number.
    rules::NumberedBox& core() const;

private:
    int slot_ = -1;  // its place on the core's extreme board
    Sprite* sr_ = nullptr;
    Animator* ani_ = nullptr;
};

class ExtremeManager : public ComponentOf<ExtremeManager> {
public:
    CompRef<TruckManager> TM;        // the truck
    std::vector<ObjRef> ExtremeBox;  // every extreme box; the shuffle reorders this list
    // The extreme board on the rules core: by colour index, the boxes still to tap in order
    // (Box1MaxCount .. Box5MaxCount) and the number the next right tap carries (Box1CurrentNum ..).
    rules::Extreme& core() const;

    void on_start() override;

    void ShuffleArray();
    void IdleSetting();
    void StartRoutine();
    void CheckBoxes();
    void ShowText();
    void OnText();
    void HideText();
    void SetIdle();

    // Counters of a colour index; colours outside 0..4 have none (read as 0, writes ignored).
    int max_count(int i) const { return core().max_count(i); }
    int current_num(int i) const { return core().current_num(i); }
    int* max_count_of(int i) { return core().max_count_of(i); }
    int* current_num_of(int i) { return core().current_num_of(i); }
    bool has_board() const { return !ExtremeBox.empty(); }
    // Every extreme box, in list order (null entries skipped).
    template <class Fn>
    void each_box(Fn&& fn) const {
        for (auto& ref : ExtremeBox)
            if (auto* o = ref.get())
                if (auto* b = o->get<lb::ExtremeBox>()) fn(*b);
    }
};

}  // namespace lb
