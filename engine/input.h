// Input as data: what the player (or a script, the bot, a test) did this frame.
// Screen positions are pixels, origin top-left, y down.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace lb {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    bool over_ui = false;    // began on a shown widget: the UI owns it, the board never sees it
    uint64_t ui_widget = 0;  // the ObjRef id of that widget (set in the frame it began), else 0
};

struct InputFrame {
    std::vector<Touch> touches;
    bool back_pressed = false;  // the back key went down this frame (Escape on desktop)
    bool pointer_down = false;  // first touch or left mouse button held
    Vec2 pointer;
};

// Turns "finger down / moved / up" events into per-frame touch lists with phases, as every
// shell and the script player report them. A touch that ends stays in the list for the frame
// in which it ended.
class TouchTracker {
public:
    void press(int id, Vec2 p);
    void move(int id, Vec2 p);
    void release(int id, Vec2 p);
    void back() { back_ = true; }
    // The frame's input; afterwards ended touches are dropped and the rest become stationary.
    InputFrame take_frame();
    bool any_down() const;

private:
    struct Live {
        Touch touch;
        bool ended = false;
    };
    std::vector<Live> live_;
    bool back_ = false;
};

}  // namespace lb
