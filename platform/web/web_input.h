// The page's fingers, mouse and keys as the engine's touches and back key.
//
// html5.h callbacks on the canvas feed a TouchTracker: each finger gets the lowest free touch id
// from 1 while it is down, the mouse (a desktop browser) is touch 0, Escape and the browser's
// back keys are the back key. A finger acts when it goes down: the touch begins in the next frame
// the shell steps. The touch handlers return true, so the browser neither scrolls, zooms nor
// synthesises mouse events from them (one tap would otherwise count twice). Positions are
// drawing-buffer pixels, from the canvas's CSS pixels through the canvas's own scale.
// Made once by the web shell; the canvas and the tracker must outlive it.
#pragma once
#include <vector>

#include "engine/input.h"
#include "platform/web/web_canvas.h"

namespace lb {

class WebInput {
public:
    WebInput(const WebCanvas& canvas, TouchTracker& tracker);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // The back gesture of the page (the shell's popstate hook) goes here too.
    void back() { tracker_.back(); }
    // Lifts every finger and the mouse where they were (the page went away mid-touch).
    void release_all();

    // For the callbacks.
    void finger_down(long browser_id, Vec2 css);
    void finger_moved(long browser_id, Vec2 css);
    void finger_up(long browser_id, Vec2 css);
    void mouse_down(Vec2 css);
    void mouse_moved(Vec2 css);
    void mouse_up(Vec2 css);

private:
    void bind(WebInput* self);
    struct Finger {
        long browser_id;
        int id;
        Vec2 at;
    };
    Vec2 pixels(Vec2 css) const;
    Finger* finger(long browser_id);
    int free_id() const;

    const WebCanvas& canvas_;
    TouchTracker& tracker_;
    std::vector<Finger> fingers_;
    bool mouse_down_ = false;
    Vec2 mouse_at_;
};

}  // namespace lb
