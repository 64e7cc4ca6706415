// Box: one box of the normal board, the view of its place on the rules core's board. It repaints
// itself when the core gives it a new colour, and puts there the pack or coin the core's rolls
// placed over it.
#pragma once
#include "engine/animator.h"
#include "engine/comp_ref.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "rules/board.h"

namespace lb {

class ColorManager;
class BoxManager;

class Box : public ComponentOf<Box> {
public:
    ObjRef CM;             // the palette's object
    ObjRef Packing;        // pack template
    ObjRef Coin;           // coin template
    ObjRef Cover;          // the costume's cover, shown while no coin sits here
    bool hasCover = true;  // the selected costume has a cover

    // This box on the rules core's board: its colour index and what lies on it.
    rules::BoardBox& core() const;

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
    void place(rules::Piece piece);
    int slot_ = -1;            // its place on the core's board
    Sprite* sr_ = nullptr;     // on this object
    Animator* ani_ = nullptr;  // on this object
    CompRef<BoxManager> BM_;
};

}  // namespace lb
