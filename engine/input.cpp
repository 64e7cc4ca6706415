#include "engine/input.h"

#include <algorithm>

namespace lb {

void TouchTracker::press(int id, Vec2 p) {
    for (auto& l : live_)
        if (l.touch.id == id && !l.ended) return move(id, p);
    live_.push_back({Touch{id, TouchPhase::Began, p, false}, false});
}

void TouchTracker::move(int id, Vec2 p) {
    for (auto& l : live_)
        if (l.touch.id == id && !l.ended) {
            if (l.touch.position.x != p.x || l.touch.position.y != p.y) {
                l.touch.position = p;
                if (l.touch.phase != TouchPhase::Began) l.touch.phase = TouchPhase::Moved;
            }
            return;
        }
}

void TouchTracker::release(int id, Vec2 p) {
    for (auto& l : live_)
        if (l.touch.id == id && !l.ended) {
            l.touch.position = p;
            // A touch that began and ended within one frame still shows up as began this
            // frame; it ends in the next one, so a quick tap is never lost.
            if (l.touch.phase == TouchPhase::Began) {
                l.ended = true;
                return;
            }
            l.touch.phase = TouchPhase::Ended;
            l.ended = true;
            return;
        }
}

bool TouchTracker::any_down() const {
    return std::any_of(live_.begin(), live_.end(), [](const Live& l) { return !l.ended; });
}

InputFrame TouchTracker::take_frame() {
    InputFrame frame;
    for (auto& l : live_) frame.touches.push_back(l.touch);
    frame.back_pressed = back_;
    back_ = false;
    if (!frame.touches.empty()) {
        frame.pointer = frame.touches.front().position;
        frame.pointer_down = frame.touches.front().phase != TouchPhase::Ended;
    }
    // Next frame: ended touches go; a touch released in its Began frame reports Ended once.
    std::vector<Live> next;
    for (auto& l : live_) {
        if (l.touch.phase == TouchPhase::Ended) continue;
        if (l.ended) {
            l.touch.phase = TouchPhase::Ended;
        } else {
            l.touch.phase = TouchPhase::Stationary;
        }
        next.push_back(l);
    }
    live_ = std::move(next);
    return frame;
}

}  // namespace lb
