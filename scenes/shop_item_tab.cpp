// The items page of the shop panel.
#include "gamekit/local_text.h"
#include "scenes/scene_kit.h"
#include "scenes/shop_tabs.h"

namespace lb {

void build_item_tab(Scene& s, SceneObject& page, BoxManager&) {
    kit::ui_text(s, "ItemSoon", &page, {0, 0}, {800, 200}, "", 46, {0.4f, 0.4f, 0.45f, 1})
        .add<game::LocalText>("아이템 준비 중", "Items are on their way.");
}

}  // namespace lb
