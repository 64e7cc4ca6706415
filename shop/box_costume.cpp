/*
 * Sets up a shop card's price and sold mark once at start, then refreshes its picture colour and
 * worn mark on each tick from the shared shop state.
 */
#include "shop/box_costume.h"

#include "engine/ui.h"
#include "gamekit/kit.h"
#include "shop/box_manager.h"

namespace lb {

void BoxCostume::on_start() {
    game::set_text(priceText, std::to_string(price));
    const auto& owned = shared(*this).saved.BoxCostume;
    // The range test guards the index; a number outside it shows as unsold.
    if (CostumeNum >= 0 && CostumeNum < BoxManager::kCostumes && owned[size_t(CostumeNum)] == 1) {
        purchased = true;
        game::show(sold, true);
        engine().log().line("Set");
    } else {
        game::show(sold, false);
        engine().log().line("UnSet");
    }
}

void BoxCostume::tick() {
    auto bm = game::find<BoxManager>(scene(), "BoxManager");
    // The five box colours repeat along the entries: entry 7 takes colour 2.
    if (auto* img = picture.get() ? picture->get<UIImage>() : nullptr)
        img->color = shared(*this).shop.BoxColor[size_t(CostumeNum % 5)];
    game::show(worn, bm && bm->SelectedBox == CostumeNum);
}

}  // namespace lb
