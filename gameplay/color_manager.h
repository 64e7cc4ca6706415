// ColorManager: the palette of the play scene. It copies the player's five box colours when
// the scene is created (before any box starts) and takes the gold colour from the sprite of
// the object in `Gold`.
#pragma once
#include "data/shared_values.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace lb {

class ColorManager : public ComponentOf<ColorManager> {
public:
    ObjRef Gold;                      // the object whose sprite holds the gold colour
    Color C1, C2, C3, C4, C5, GoldC;  // colour indices 0..4, and 5 (the gold truck)

    void on_create() override {
        auto& colors = shared(*this).shop.BoxColor;
        C1 = colors[0];
        C2 = colors[1];
        C3 = colors[2];
        C4 = colors[3];
        C5 = colors[4];
        if (Gold)
            if (auto* s = Gold->get<Sprite>()) GoldC = s->color;
    }

    // Colour index 0..4 to C1..C5, 5 to the gold colour.
    Color of(int index) const {
        switch (index) {
            case 0: return C1;
            case 1: return C2;
            case 2: return C3;
            case 3: return C4;
            case 4: return C5;
            case 5: return GoldC;
            default: return Color{1, 1, 1, 1};
        }
    }
};

}  // namespace lb
