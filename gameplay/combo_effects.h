// The combo effects spawned from the seventh tap of a combo: a floating number under a "COMBO"
// label that plays the ever-rising "Combo" sound (a new one takes the place of the last, so the
// player reads one number, not a stack), and a burst of particles. Both go after 0.4 s.
#pragma once
#include "engine/scene.h"

namespace lb {

class ComboText : public ComponentOf<ComboText> {
public:
    float time = 0;
    bool once = true;
    void on_start() override;
    void tick() override;
};

class ComboParticle : public ComponentOf<ComboParticle> {
public:
    float time = 0;
    void on_start() override;
    void tick() override;
};

// Removes its object a fixed time after it starts (the pack and coin bursts).
class Lifetime : public ComponentOf<Lifetime> {
public:
    explicit Lifetime(float seconds = 1) : seconds(seconds) {}
    float seconds;
    void on_start() override { scene().destroy_after(object(), seconds); }
};

}  // namespace lb
