// The desktop window's mouse, fingers and keys as the engine's touches and back key.
//
// The desktop shell hands every SDL event it polls to handle(); the input feeds a TouchTracker.
// The mouse is touch 0 (left button only, and never the copies SDL makes of touches); each finger
// gets the lowest free id from 1 while it is down; Escape and the Android back key are the back
// key (key repeats are not). Positions are drawable pixels: mouse events come in window points
// and are scaled by the drawable's density, finger events come normalised to the window.
// Made once by the shell; the tracker must outlive it.
#pragma once
#include <SDL_events.h>

#include <map>

#include "engine/input.h"

namespace lb {

class SdlWindow;

// The window's size in screen points and its drawable's size in pixels.
struct WindowSizes {
    int points_w = 1, points_h = 1;
    int pixels_w = 1, pixels_h = 1;
};

class SdlInput {
public:
    explicit SdlInput(TouchTracker& tracker) : tracker_(tracker) {}

    void handle(const SDL_Event& e, const WindowSizes& sizes);

    // The sizes of `window` now, as handle() wants them.
    static WindowSizes sizes_of(const SdlWindow& window);

private:
    int free_finger_id() const;

    TouchTracker& tracker_;
    bool mouse_down_ = false;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace lb
