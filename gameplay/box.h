// Box: one box of the normal board. It knows its colour index, repaints itself when asked for
// a new colour, and at that moment may place a pack or a coin over itself.
#pragma once
#include "engine/animator.h"
#include "engine/comp_ref.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace lb {

class ColorManager;
class BoxManager;

class Box : public ComponentOf<Box> {
public:
    int BoxIndex = -1;        // colour index 0..4; -1 until the first colour
    ObjRef CM;                // the palette's object
    ObjRef Packing;           // pack template
    bool packed = false;      // the latest decision placed a pack over this box
    ObjRef Coin;              // coin template
    bool CoinAppear = false;  // a coin sits on this box
    ObjRef Cover;             // the costume's cover, shown while no coin sits here
    bool hasCover = true;     // the selected costume has a cover
    bool wasCoin = false;     // the latest coin roll placed a coin: the next one places none

    void on_create() override;
    void on_start() override;
    void late_tick() override;

    void DecideColor();
    void DecideColorDifferentTruck();
    void DecidePacking();
    void Clicked();
    void unClick();
    void gameoverPick();

    // A pack or a coin lies on the box: the player sees that, not the box, so no tap may reach
    // the box until it is gone.
    bool covered() const;

    Sprite* sprite() const { return sr_; }

private:
    void paint(int n);
    Sprite* sr_ = nullptr;     // on this object
    Animator* ani_ = nullptr;  // on this object
    CompRef<BoxManager> BM_;
};

}  // namespace lb
