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
    int BoxIndex = -1;
    ObjRef CM;        // the palette's object
    ObjRef Packing;   // pack template
    bool packed = false;
    ObjRef Coin;      // coin template
    bool CoinAppear = false;
    ObjRef Cover;
    bool hasCover = true;
    bool wasCoin = false;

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
