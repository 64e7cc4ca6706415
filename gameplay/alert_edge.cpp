#include "gameplay/alert_edge.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/ui.h"
#include "gameplay/truck_manager.h"
#include "rules/tuning.h"

namespace lb {

void AlertEdge::late_tick() {
    auto* img = object().get<UIImage>();
    if (!img) return;
    auto* tm = truck ? truck->get<TruckManager>() : nullptr;
    // The halo's own fade tops out below 1; the edge reaches full strength with it.
    const float alert = tm ? std::clamp(tm->alert_alpha() / tuning::kAlertFullAlpha, 0.f, 1.f) : 0.f;
    const double phase = engine().time().clock * pulses_per_second * 2 * 3.14159265358979;
    const float pulse = 1.f - pulse_depth * 0.5f * (1.f + float(std::sin(phase)));
    img->color.a = alert * pulse;
}

}  // namespace lb
