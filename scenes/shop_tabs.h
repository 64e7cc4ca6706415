// The shop panel, the first child of the kept "BoxManager": a card with the coin balance, three
// tab buttons (items, costumes, colours), one page per tab and a close button. Each tab's page
// is built by its own builder into a UI node of kShopPageSize reference pixels, centred at
// kShopPageCentre on the panel (y up, 1080x1920 canvas).
#pragma once
#include "engine/math.h"
#include "engine/scene.h"

namespace lb {

class BoxManager;

inline constexpr Vec2 kShopPageSize{960, 1180};
inline constexpr Vec2 kShopPageCentre{0, -100};

// Builds the whole panel under `box_manager` (as its first child), hidden.
SceneObject& build_shop_panel(Scene& s, SceneObject& box_manager, BoxManager& shop);

// The three pages; `page` is the tab's node ("ItemTab", "CostumeTab", "ColorTab").
void build_item_tab(Scene& s, SceneObject& page, BoxManager& shop);
void build_costume_tab(Scene& s, SceneObject& page, BoxManager& shop);
void build_colour_tab(Scene& s, SceneObject& page, BoxManager& shop);

}  // namespace lb
