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
class GamePlayManager;

// The items page of the shop panel (prefix "Shop"); in the title scene its buttons call the
// plain sales, in the play scene those ending in 2.
void build_item_cards(Scene& s, SceneObject& page, BoxManager& shop);

// A row of three chips centred at `pos` on `parent`, calling the play controller's TruckBuy,
// FeverBuy and BombBuy.
void build_item_chips(Scene& s, SceneObject& parent, Vec2 pos, const std::string& prefix, GamePlayManager& gm);

}  // namespace lb
