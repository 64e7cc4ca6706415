// The costumes page of the shop panel.
#include "gamekit/local_text.h"
#include "scenes/scene_kit.h"
#include "scenes/shop_tabs.h"

namespace lb {

void build_costume_tab(Scene& s, SceneObject& page, BoxManager&) {
    kit::ui_text(s, "CostumeSoon", &page, {0, 0}, {800, 200}, "", 46, {0.4f, 0.4f, 0.45f, 1})
        .add<game::LocalText>("상자 옷 준비 중", "Costumes are on their way.");
}

}  // namespace lb
