// The colours page of the shop panel.
#include "gamekit/local_text.h"
#include "scenes/scene_kit.h"
#include "scenes/shop_tabs.h"

namespace lb {

void build_colour_tab(Scene& s, SceneObject& page, BoxManager&) {
    kit::ui_text(s, "ColorSoon", &page, {0, 0}, {800, 200}, "", 46, {0.4f, 0.4f, 0.45f, 1})
        .add<game::LocalText>("색깔 준비 중", "Colours are on their way.");
}

}  // namespace lb
