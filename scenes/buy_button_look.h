// BuyButtonLook: a buy button that shows whether the coins reach its price. While the balance
// is short it is drawn in a muted grey (still deep enough for its white words), and a tap that
// the sale refuses puts a note on screen saying what is missing, so a refusal is seen with the
// sound off too. The sale itself stays the shop's: the look only reads the balance and the
// price, and wraps the button's lift handler.
//
// Add it to a widget that already has its LiftButton (game::act_on_lift), after it.
#pragma once
#include <functional>

#include "engine/math.h"
#include "engine/scene.h"

namespace lb {

class BuyButtonLook : public ComponentOf<BuyButtonLook> {
public:
    static constexpr Color kShort{0.42f, 0.43f, 0.47f, 1};
    std::function<int()> price;  // coins the sale asks for now
    Color base;                  // the button's colour when the coins reach the price

    void on_create() override;
    void tick() override;
    bool affordable() const;
};

// Gives `button` (with its LiftButton) the look, for a sale of `price()` coins.
SceneObject& buy_button_look(SceneObject& button, std::function<int()> price);

}  // namespace lb
