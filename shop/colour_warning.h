// The colour tab's warning line: names two preview boxes whose colours are too close to tell
// apart on the board, or, more softly, two that a common colour-vision deficiency would mix up.
// It re-reads the previews every frame tick while the tab is open; paying stays the player's
// choice either way.
#pragma once
#include <string>

#include "engine/scene.h"
#include "shop/colour_difference.h"

namespace lb {

class ColourWarning : public ComponentOf<ColourWarning> {
public:
    Color warn_color{0.86f, 0.22f, 0.2f, 1};
    Color note_color{0.55f, 0.42f, 0.1f, 1};
    void tick() override;
    // What the line says for these five colours in the language, empty when all is well.
    static std::string message(const std::array<Color, 5>& colours, bool korean, bool* is_warning = nullptr);
};

}  // namespace lb
