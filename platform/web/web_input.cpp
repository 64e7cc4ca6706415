/*
 * Turns the browser's touch, mouse and key events into TouchTracker calls. The free handlers get
 * the WebInput back from the user pointer and pass on CSS positions; its methods convert these to
 * drawing-buffer pixels and choose the touch id. fingers_ and mouse_down_ record what is pressed,
 * so a move or release without a matching press is dropped. The browser holds the object's address
 * from the constructor's bind() until the destructor's.
 */
#include "platform/web/web_input.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>

namespace lb {
namespace {

Vec2 target_position(const EmscriptenTouchPoint& t) { return {float(t.targetX), float(t.targetY)}; }

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto& input = *static_cast<WebInput*>(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event also lists fingers that rest unchanged: with two down and one moving, just the
        // moving one gets past this line.
        if (!t.isChanged) continue;
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: input.finger_down(t.identifier, target_position(t)); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: input.finger_moved(t.identifier, target_position(t)); break;
            // Touchend and touchcancel both land here, so a touch the browser cancels still gets
            // its release.
            default: input.finger_up(t.identifier, target_position(t)); break;
        }
    }
    return EM_TRUE;
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto& input = *static_cast<WebInput*>(user);
    const Vec2 at{float(e->targetX), float(e->targetY)};
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            // Returning false leaves the other buttons to the browser.
            if (e->button != 0) return EM_FALSE;
            input.mouse_down(at);
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE: input.mouse_moved(at); break;
        default: input.mouse_up(at); break;  // up, or the pointer left the canvas
    }
    return EM_TRUE;
}

bool is_back_key(const EmscriptenKeyboardEvent& e) {
    return std::strcmp(e.key, "Escape") == 0 || std::strcmp(e.key, "GoBack") == 0 ||
           std::strcmp(e.key, "BrowserBack") == 0;
}

EM_BOOL on_key(int, const EmscriptenKeyboardEvent* e, void* user) {
    if (!is_back_key(*e)) return EM_FALSE;  // every other key keeps its browser meaning
    // Holding the key down gives one back, not a stream of them; the repeats are still consumed
    // below.
    if (!e->repeat) static_cast<WebInput*>(user)->back();
    return EM_TRUE;
}

}  // namespace

// Sets every callback to this input, or (with null) takes them all away again.
void WebInput::bind(WebInput* self) {
    const char* target = canvas_.selector().c_str();
    auto touch = self ? on_touch : nullptr;
    auto mouse = self ? on_mouse : nullptr;
    emscripten_set_touchstart_callback(target, self, EM_FALSE, touch);
    emscripten_set_touchmove_callback(target, self, EM_FALSE, touch);
    emscripten_set_touchend_callback(target, self, EM_FALSE, touch);
    emscripten_set_touchcancel_callback(target, self, EM_FALSE, touch);
    emscripten_set_mousedown_callback(target, self, EM_FALSE, mouse);
    emscripten_set_mousemove_callback(target, self, EM_FALSE, mouse);
    emscripten_set_mouseup_callback(target, self, EM_FALSE, mouse);
    emscripten_set_mouseleave_callback(target, self, EM_FALSE, mouse);
    // Keys are taken from the window because a canvas without keyboard focus gets no key events.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, self ? on_key : nullptr);
}

WebInput::WebInput(const WebCanvas& canvas, TouchTracker& tracker) : canvas_(canvas), tracker_(tracker) { bind(this); }

// Without this the browser would go on calling the handlers with a pointer to a destroyed object.
WebInput::~WebInput() { bind(nullptr); }

// With a scale of 2, CSS (100, 50) becomes pixel (200, 100).
Vec2 WebInput::pixels(Vec2 css) const { return {float(css.x * canvas_.scale_x()), float(css.y * canvas_.scale_y())}; }

// The pointer leads into fingers_ and holds only until the vector next grows or shrinks.
WebInput::Finger* WebInput::finger(long browser_id) {
    auto it =
        std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.browser_id == browser_id; });
    return it == fingers_.end() ? nullptr : &*it;
}

// With ids 1 and 3 in use this gives 2; counting starts at 1 because 0 is the mouse.
int WebInput::free_id() const {
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) ++id;
    return id;
}

void WebInput::finger_down(long browser_id, Vec2 css) {
    if (finger(browser_id)) finger_up(browser_id, css);  // a lost touchend: close it first
    const Finger f{browser_id, free_id(), pixels(css)};
    fingers_.push_back(f);
    tracker_.press(f.id, f.at);
}

void WebInput::finger_moved(long browser_id, Vec2 css) {
    if (Finger* f = finger(browser_id)) {
        f->at = pixels(css);
        tracker_.move(f->id, f->at);
    }
}

void WebInput::finger_up(long browser_id, Vec2 css) {
    Finger* f = finger(browser_id);
    if (!f) return;
    // The id is read before the erase, which would leave f pointing at another finger or past the
    // end.
    tracker_.release(f->id, pixels(css));
    fingers_.erase(fingers_.begin() + (f - fingers_.data()));
}

void WebInput::mouse_down(Vec2 css) {
    if (mouse_down_) mouse_up(css);
    mouse_down_ = true;
    mouse_at_ = pixels(css);
    tracker_.press(0, mouse_at_);
}

void WebInput::mouse_moved(Vec2 css) {
    if (!mouse_down_) return;
    mouse_at_ = pixels(css);
    tracker_.move(0, mouse_at_);
}

void WebInput::mouse_up(Vec2 css) {
    // Ends a press once: a mouseup followed by the pointer leaving the canvas releases nothing
    // more.
    if (!mouse_down_) return;
    mouse_down_ = false;
    tracker_.release(0, pixels(css));
}

void WebInput::release_all() {
    for (const Finger& f : fingers_) tracker_.release(f.id, f.at);
    // A touchend that still arrives for one of these fingers then finds no entry, so nothing is
    // released twice.
    fingers_.clear();
    if (mouse_down_) tracker_.release(0, mouse_at_);
    mouse_down_ = false;
}

}  // namespace lb
