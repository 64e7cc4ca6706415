#include "scenes/buy_button_look.h"

#include <string>

#include "data/shared_values.h"
#include "engine/ui.h"
#include "gamekit/kit.h"
#include "gamekit/lift_button.h"
#include "gamekit/texts.h"
#include "services/toast.h"

namespace lb {

void BuyButtonLook::on_create() {
    if (auto* img = object().get<UIImage>()) base = img->color;
    auto* lift = object().get<game::LiftButton>();
    if (!lift) return;
    // Whether the coins fell short is read before the sale runs: the sale may spend them.
    lift->on_lift = [this, sale = std::move(lift->on_lift)] {
        const bool short_of_coins = !affordable();
        const int asked = price ? price() : 0;
        if (sale) sale();
        if (!short_of_coins) return;
        Engine& e = engine();
        show_toast(e, game::tr_fill(e, game::texts::kNotEnoughCoins, {std::to_string(asked)}));
    };
}

bool BuyButtonLook::affordable() const { return !price || shared(*this).saved.TotalCoin >= price(); }

void BuyButtonLook::tick() {
    auto* lift = object().get<game::LiftButton>();
    if (lift && lift->pressed()) return;  // the pressed shade is the lift button's
    if (auto* img = object().get<UIImage>()) img->color = affordable() ? base : kShort;
}

SceneObject& buy_button_look(SceneObject& button, std::function<int()> price) {
    button.add<BuyButtonLook>().price = std::move(price);
    return button;
}

}  // namespace lb
