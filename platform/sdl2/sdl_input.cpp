/*
 * Turns SDL mouse, finger and key events into TouchTracker calls, with every position converted to
 * drawable pixels first. handle() does the dispatch, using a WindowSizes snapshot the caller
 * passes in, which sizes_of() can take from a window. The held-button flag and the finger map
 * persist between events, so moves and releases reach the tracker only after a matching press.
 */
#include "platform/sdl2/sdl_input.h"

#include <SDL.h>

#include <algorithm>

#include "platform/sdl2/sdl_window.h"

namespace lb {

namespace {

// Multiplies before dividing by the window size: in a 540-point window with 1080 pixels, x = 270
// becomes 540. The floor of 1 avoids dividing by zero.
Vec2 mouse_pixels(int x, int y, const WindowSizes& s) {
    return {float(x) * float(s.pixels_w) / float(std::max(s.points_w, 1)),
            float(y) * float(s.pixels_h) / float(std::max(s.points_h, 1))};
}

Vec2 finger_pixels(const SDL_TouchFingerEvent& f, const WindowSizes& s) {
    return {f.x * float(s.pixels_w), f.y * float(s.pixels_h)};
}

}  // namespace

WindowSizes SdlInput::sizes_of(const SdlWindow& window) {
    WindowSizes s;
    SDL_GetWindowSize(window.window(), &s.points_w, &s.points_h);
    window.drawable_size(s.pixels_w, s.pixels_h);
    return s;
}

void SdlInput::handle(const SDL_Event& e, const WindowSizes& sizes) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                mouse_down_ = true;
                tracker_.press(0, mouse_pixels(e.button.x, e.button.y, sizes));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouse_down_)
                tracker_.move(0, mouse_pixels(e.motion.x, e.motion.y, sizes));
            break;
        case SDL_MOUSEBUTTONUP:
            // Requiring mouse_down_ drops a release whose press was never seen here.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouse_down_) {
                mouse_down_ = false;
                tracker_.release(0, mouse_pixels(e.button.x, e.button.y, sizes));
            }
            break;
        case SDL_FINGERDOWN: {
            // The id is picked before the finger enters the map, so it can't collide with itself.
            int id = free_finger_id();
            fingers_[e.tfinger.fingerId] = id;
            tracker_.press(id, finger_pixels(e.tfinger, sizes));
            break;
        }
        case SDL_FINGERMOTION:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end())
                tracker_.move(it->second, finger_pixels(e.tfinger, sizes));
            break;
        case SDL_FINGERUP:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                tracker_.release(it->second, finger_pixels(e.tfinger, sizes));
                // Erasing frees the id for the next finger.
                fingers_.erase(it);
            }
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) tracker_.back();
            break;
        default: break;
    }
}

// Counts up from 1 past the ids in use: with 1 and 2 down, lifting 1 makes the next finger 1
// again, while 2 keeps its id.
int SdlInput::free_finger_id() const {
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
    return id;
}

}  // namespace lb
