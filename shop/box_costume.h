// BoxCostume: one entry of the shop's costume tab (a card with the costume's picture, its price,
// a "sold" mark and two marks shown while it is the chosen entry). Tapping the card calls
// BoxManager::SelectCostume with the card; buying goes through BoxManager::BuyCostume.
#pragma once
#include "engine/comp_ref.h"
#include "engine/scene.h"

namespace lb {

class BoxCostume : public ComponentOf<BoxCostume> {
public:
    int price = 0;
    bool purchased = false;
    int CostumeNum = 0;
    ObjRef sold;
    ObjRef checking;
    ObjRef checker;
    ObjRef priceText;
    // The card's picture, shown in the player's box colour of this entry's place on the page,
    // and a mark on the costume the boxes wear now.
    ObjRef picture, worn;

    void on_start() override;
    void tick() override;
};

}  // namespace lb
