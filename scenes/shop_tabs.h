// The shop panel, the first child of the kept "BoxManager": a card with the coin balance, three
// tab buttons (items, costumes, colours), one page per tab and a close button. Each tab's page
// is built by its own builder into a UI node of kShopPageSize reference pixels, centred at
// kShopPageCentre on the panel (y up, 1080x1920 canvas).
#pragma once
#include <string>

#include "engine/math.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "scenes/scene_kit.h"

namespace lb {

class BoxManager;

inline constexpr Vec2 kShopPageSize{960, 1180};
inline constexpr Vec2 kShopPageCentre{0, -100};

// A picture on a page that lets touches through to what lies under it (a card, a button).
inline SceneObject& shop_picture(Scene& s, const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size,
                                 const std::string& image, Color color = {}) {
    auto& o = kit::ui_image(s, name, parent, pos, size, image, color);
    o.get<UIImage>()->takes_touches = false;
    return o;
}

// Builds the whole panel under `box_manager` (as its first child), hidden.
SceneObject& build_shop_panel(Scene& s, SceneObject& box_manager, BoxManager& shop);

// The three pages; `page` is the tab's node ("ItemTab", "CostumeTab", "ColorTab").
void build_item_tab(Scene& s, SceneObject& page, BoxManager& shop);
void build_costume_tab(Scene& s, SceneObject& page, BoxManager& shop);
void build_colour_tab(Scene& s, SceneObject& page, BoxManager& shop);

}  // namespace lb
