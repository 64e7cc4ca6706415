// The sound switch as every screen shows it: one button to turn sound off (shown while it is
// on), one to turn it on, and the master volume, all following the saved switch.
#pragma once
#include "data/shared_values.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "gamekit/kit.h"

namespace lb {

// Brings the two buttons and the master volume in line with the saved switch; returns whether
// sound is on.
inline bool show_sound_switch(Engine& e, const ObjRef& turn_on_button, const ObjRef& turn_off_button) {
    bool on = shared(e).saved.TotalSoundControl == 1;
    game::show(turn_on_button, !on);
    game::show(turn_off_button, on);
    e.audio().set_master_volume(on ? 1.f : 0.f);
    return on;
}

// A press of the switch: shows the other button with its "Button" pop, sets the master volume
// and the saved switch (the caller saves it and plays the click where its screen wants it).
inline void switch_sound(Engine& e, bool on, const ObjRef& turn_on_button, const ObjRef& turn_off_button) {
    game::show(turn_on_button, !on);
    game::show(turn_off_button, on);
    e.audio().set_master_volume(on ? 1.f : 0.f);
    if (auto* shown = (on ? turn_off_button : turn_on_button).get())
        if (auto* a = shown->get<Animator>()) a->play("Button");
    shared(e).saved.TotalSoundControl = on ? 1 : 0;
}

}  // namespace lb
