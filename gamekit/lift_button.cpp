/*
 * Runs a press as a small state machine over touch_: a tick first settles the press already held,
 * by finding its touch id again, and only then looks for a new one. The shade goes on in press and
 * comes off in cancel, which every way out of a press passes through.
 */
#include "gamekit/lift_button.h"

#include <algorithm>
#include <utility>

#include "engine/engine.h"
#include "engine/ui.h"
#include "engine/ui_layout.h"

namespace lb::game {

namespace {
bool inside(const Rect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }
}  // namespace

void LiftButton::tick() {
    Engine& e = engine();
    long long frame = e.time().frame;
    // A press held at frame 10 is dropped if the next tick comes at frame 12, since 12 is not 10 +
    // 1.
    if (frame != last_frame_ + 1) cancel();
    last_frame_ = frame;
    const auto& touches = e.input().touches;
    if (pressed()) {
        auto t = std::find_if(touches.begin(), touches.end(), [&](const Touch& x) { return x.id == touch_; });
        if (t == touches.end() || !inside(screen_rect_of(scene(), object(), e.screen_w(), e.screen_h()), t->position)) {
            cancel();
        } else if (t->phase == TouchPhase::Ended) {
            cancel();
            if (on_lift) {
                auto fn = on_lift;  // the handler may destroy this button
                fn();
            }
            return;
        }
    }
    if (pressed()) return;
    uint64_t self = ObjRef(&object()).id();
    for (const auto& t : touches)
        if (t.phase == TouchPhase::Began && t.ui_widget == self) {
            press(t.id);
            break;
        }
}

void LiftButton::press(int touch_id) {
    touch_ = touch_id;
    if (auto* img = object().get<UIImage>()) {
        // Must run only while unpressed, or the darkened colour would be saved as the normal one.
        normal_ = img->color;
        img->color = Color{normal_.r * kPressedShade, normal_.g * kPressedShade, normal_.b * kPressedShade, normal_.a};
    }
}

void LiftButton::cancel() {
    if (!pressed()) return;
    touch_ = -1;
    if (auto* img = object().get<UIImage>()) img->color = normal_;
}

LiftButton& act_on_lift(SceneObject& button) {
    std::function<void()> fn;
    // Emptying on_click keeps the handler from also running on touch-down.
    if (auto* b = button.get<UIButton>()) fn = std::exchange(b->on_click, nullptr);
    return button.add<LiftButton>(std::move(fn));
}

}  // namespace lb::game
