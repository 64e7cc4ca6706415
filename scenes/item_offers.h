// The three items as the player meets them: in the title screen's shop (a card per item on the
// items page) and in the play scene (a row of small chips on the results and the pause panel,
// to buy for the next game). Every buy button acts when the finger lifts inside it, shows the
// price, and once the item is bought gives way to a "bought" mark.
//
// Button names: "<prefix>TruckSlow", "<prefix>FeverMore", "<prefix>ClearBomb".
#pragma once
#include <string>

#include "engine/math.h"
#include "engine/scene.h"

namespace lb {

class BoxManager;

// The items page of the shop panel (prefix "Shop"); its buttons call the shop's one sale.
void build_item_cards(Scene& s, SceneObject& page, BoxManager& shop);

// A row of three chips centred at `pos` on `parent`, calling the shop's one sale as well (the
// scene's kept "BoxManager").
void build_item_chips(Scene& s, SceneObject& parent, Vec2 pos, const std::string& prefix);

}  // namespace lb
