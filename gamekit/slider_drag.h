// Lets a finger drag a slider: a touch that begins on the slider moves its value to the
// finger's place along the track, for as long as that finger stays down (wherever it wanders).
// The engine draws sliders but leaves dragging to the game, which knows which ones may move.
#pragma once
#include "engine/scene.h"

namespace lb::game {

class SliderDrag : public ComponentOf<SliderDrag> {
public:
    ObjRef handle;  // a child widget that stands at the value along the track, when set
    void tick() override;

private:
    int finger_ = -1;  // the touch that holds the slider, or -1
};

}  // namespace lb::game
