// The sound switch as every screen shows it: one button to turn sound off (shown while it is
// on), one to turn it on, and the master volume, all following the saved switch.
#pragma once
#include "data/shared_values.h"
#include "engine/engine.h"

namespace lb {

// Brings the two buttons and the master volume in line with the saved switch; returns whether
// sound is on.
inline bool show_sound_switch(Engine& e, const ObjRef& turn_on_button, const ObjRef& turn_off_button) {
    bool on = shared(e).saved.TotalSoundControl == 1;
    if (auto* o = turn_on_button.get()) o->set_active(!on);
    if (auto* o = turn_off_button.get()) o->set_active(on);
    e.audio().set_master_volume(on ? 1.f : 0.f);
    return on;
}

}  // namespace lb
