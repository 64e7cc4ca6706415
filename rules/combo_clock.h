// The combo's clock: the seconds since the last scoring tap, and the window it must stay within
// for the combo to last. A scoring tap starts it again; the window is the short one after a
// right tap and the long one when the board is renewed (fever's end, the clear bomb).
#pragma once
#include "rules/counters.h"
#include "rules/tuning.h"

namespace lb::rules {

struct ComboClock {
    float combotime = 0;                       // seconds since the last scoring tap
    float comboDelay = tuning::kComboTimeout;  // the window now
    float combo1 = tuning::kCombo1;            // the long window
    float combo2 = tuning::kCombo2;            // the short window

    void restart() { combotime = 0; }
    void use_short_window() { comboDelay = combo2; }
    void use_long_window() { comboDelay = combo1; }
    // A frame of `dt` scaled seconds: a running combo ends once the window has passed, unless a
    // mode is changing over.
    void tick(float dt, Counters& play) {
        if (play.combo <= 0 || play.isModeChanging) return;
        combotime += dt;
        if (combotime > comboDelay) play.combo = 0;
    }
};

}  // namespace lb::rules
