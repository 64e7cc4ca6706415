/*
 * Redraws a colour's shape from its parent's current state in every late tick, so the code that
 * recolours, hides or lifts the parent never has to notify it. The colour index picks the picture,
 * and an index without one hides the shape and its disc.
 */
#include "gameplay/colour_symbol.h"

#include "data/shared_values.h"
#include "engine/sprite.h"
#include "gameplay/extreme_manager.h"
#include "gameplay/box.h"
#include "gameplay/truck_manager.h"

namespace lb {

const char* ColourSymbol::image_of(int colour_index) {
    static constexpr const char* kImages[5] = {"symbol_heart", "symbol_triangle", "symbol_moon", "symbol_star",
                                               "symbol_plus"};
    return colour_index >= 0 && colour_index < 5 ? kImages[colour_index] : nullptr;
}

void ColourSymbol::late_tick() {
    auto* sprite = object().get<Sprite>();
    if (!sprite) return;
    SceneObject* parent = object().parent();
    Sprite* parent_picture = parent ? parent->get<Sprite>() : nullptr;
    // Stays in use only when the parent has none of the three components below.
    int colour = index;
    if (auto* box = parent ? parent->get<Box>() : nullptr)
        colour = box->core().BoxIndex;
    else if (auto* numbered = parent ? parent->get<ExtremeBox>() : nullptr)
        colour = numbered->core().BoxIndex;
    else if (auto* truck = parent ? parent->get<TruckManager>() : nullptr)
        colour = truck->core().TruckIndex;
    const char* image = image_of(colour);
    const bool parent_shown = !parent_picture || parent_picture->enabled;
    sprite->enabled = image && parent_shown && shared(*this).saved.ShowSymbols != 0;
    if (image && sprite->image != image) sprite->image = image;  // most frames: as it was
    // With the default above of 2, a parent at order 0 puts the shape at 2 and the disc at 1; a
    // box lifted to 15 takes them to 17 and 16.
    if (parent_picture) sprite->order = parent_picture->order + above;
    if (auto* disc = backing.get() ? backing->get<Sprite>() : nullptr) {
        disc->enabled = sprite->enabled;
        disc->order = sprite->order - 1;
    }
}

}  // namespace lb
