// The items page of the shop panel: a card per item (scenes/item_offers.cpp).
#include "scenes/item_offers.h"
#include "scenes/shop_tabs.h"

namespace lb {

void build_item_tab(Scene& s, SceneObject& page, BoxManager& shop) { build_item_cards(s, page, shop); }

}  // namespace lb
