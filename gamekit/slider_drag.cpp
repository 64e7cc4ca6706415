/*
 * Turns the held finger's x position into a slider value, then places the handle from that value.
 * finger_ carries the hold from one tick to the next, so the finger is tested against the
 * rectangle only when it goes down.
 */
#include "gamekit/slider_drag.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui.h"
#include "engine/ui_layout.h"

namespace lb::game {

void SliderDrag::tick() {
    auto* slider = object().get<UISlider>();
    if (!slider || !slider->interactable) return;
    const Engine& e = engine();
    const Rect r = screen_rect_of(scene(), object(), e.screen_w(), e.screen_h());
    if (r.w <= 0) return;
    for (const Touch& t : e.input().touches) {
        const bool inside =
            t.position.x >= r.x && t.position.x < r.x + r.w && t.position.y >= r.y && t.position.y < r.y + r.h;
        if (finger_ < 0 && t.phase == TouchPhase::Began && inside) finger_ = t.id;
        if (t.id != finger_) continue;
        const auto* rect = object().get<UIRect>();
        // fill_inset is in the widget's own units, so it is scaled by screen width over widget
        // width.
        const float inset = rect && rect->size.x > 0 ? r.w * slider->fill_inset / rect->size.x : 0.f;
        // With r.w 200 and inset 10, a finger 100 from the left edge gives (100 - 10) / 180 = 0.5.
        const float along = (t.position.x - r.x - inset) / std::max(1.f, r.w - 2 * inset);
        const float v = slider->min_value + clamp01(along) * (slider->max_value - slider->min_value);
        if (v != slider->value) {
            slider->value = v;
            if (slider->on_change) slider->on_change(v);
        }
        // Released after the value is set, so the lifting position still counts.
        if (t.phase == TouchPhase::Ended) finger_ = -1;
    }
    if (auto* h = handle.get())
        if (auto* rect = object().get<UIRect>()) {
            const float track = rect->size.x - 2 * slider->fill_inset;
            h->set_local_position({(slider->normalized() - 0.5f) * track, 0, 0});
        }
    // A finger that vanished without an end (a scene change) lets go too.
    bool still_down = false;
    for (const Touch& t : e.input().touches) still_down |= t.id == finger_;
    if (!still_down) finger_ = -1;
}

}  // namespace lb::game
