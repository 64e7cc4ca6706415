// AlertEdge: the red alert the player notices. While the truck's alert halo fades in (it nears
// the bay), a red glow round the edge of the screen fades in with it and pulses twice a second;
// it goes with the halo (a truck change, game over). A UI image under the HUD; it takes no
// touches. It reads the truck and the scaled clock in its late tick, so a pause holds it.
#pragma once
#include "engine/scene.h"

namespace lb {

class AlertEdge : public ComponentOf<AlertEdge> {
public:
    ObjRef truck;  // the object with the TruckManager
    float pulses_per_second = 2;
    float pulse_depth = 0.35f;  // how far each pulse dims the glow

    void late_tick() override;
};

}  // namespace lb
