// ColourSymbol: the shape that goes with a colour index (a heart for 0, a triangle for 1, a
// crescent moon for 2, a star for 3, a plus for 4), drawn over a box or the truck so that
// colour is never the only cue: players who cannot tell two box colours apart tell their
// shapes. The five outlines differ in most of their area, not only at their corners.
//
// On a box it is a corner badge: the shape on a small dark disc (`backing`, drawn just under
// it) in the bottom right corner, where no costume has its face; the truck wears the shape
// alone on the side of its load.
//
// It sits on a child sprite of what it marks and follows it in every late tick: the parent's
// Box, ExtremeBox or TruckManager gives the colour index (anything else sets `index` itself),
// the parent's own picture being hidden (a coin on the box) hides the symbol, and it draws just
// above the parent's picture, also when that is lifted over the game-over shade. The player
// switches all symbols on or off in the pause panel (the saved value `ShowSymbols`).
#pragma once
#include "engine/comp_ref.h"
#include "engine/scene.h"

namespace lb {

class ColourSymbol : public ComponentOf<ColourSymbol> {
public:
    int index = -1;  // used when the parent is neither a box nor the truck
    int above = 2;   // sorting orders over the parent's picture (a box's cover sits at +1)
    ObjRef backing;  // the badge's disc, shown with the shape one order under it; may be null

    void late_tick() override;

    // The symbol picture of a colour index, or null for none (no colour yet, the gold truck).
    static const char* image_of(int colour_index);
};

}  // namespace lb
