// LiftButton: a button that acts when the finger lifts inside it, for everything that spends
// coins. The finger going down only shows the pressed look; sliding off the button cancels, so
// a stray touch or a swipe across the shop never buys anything. Ordinary buttons (UIButton
// with on_click) act on touch-down, and the board's taps stay on touch-down too.
//
// A press belongs to the touch that began on this very widget (the touch dispatch records
// which one), so a panel that opens under a finger is not pressed by it. A press does not
// outlive a frame in which the button did not tick (hidden, its panel closed, a scene load).
//
// Use: game::act_on_lift(kit::icon_button(...)) takes the button's handler over, or add a
// LiftButton to any widget with a UIRect that takes touches.
#pragma once
#include <functional>

#include "engine/scene.h"
#include "engine/sprite.h"

namespace lb::game {

class LiftButton : public ComponentOf<LiftButton> {
public:
    LiftButton() = default;
    explicit LiftButton(std::function<void()> on_lift) : on_lift(std::move(on_lift)) {}
    std::function<void()> on_lift;
    static constexpr float kPressedShade = 0.78f;  // the image's colour while held

    bool pressed() const { return touch_ >= 0; }
    void tick() override;

private:
    void press(int touch_id);
    void cancel();
    int touch_ = -1;
    long long last_frame_ = -2;
    Color normal_;
};

// Moves a UIButton's handler into a LiftButton on the same object, so it acts on lift.
LiftButton& act_on_lift(SceneObject& button);

}  // namespace lb::game
