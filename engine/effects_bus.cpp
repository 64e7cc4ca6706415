/*
 * Follows the level sample by sample, so process must see the samples in order; rest applies many
 * silent steps at once.
 */
#include "engine/effects_bus.h"

#include <cmath>

namespace lb {

EffectsBus::EffectsBus(int output_rate)
    : attack_(1.f - std::exp(-1.f / (0.03f * float(output_rate)))),
      release_(std::exp(-1.f / (0.3f * float(output_rate)))) {}

float EffectsBus::process(float x) {
    const float magnitude = std::fabs(x);
    level_ = magnitude > level_ ? level_ + (magnitude - level_) * attack_ : level_ * release_;
    if (!std::isfinite(level_)) level_ = 0;
    if (level_ <= threshold) return x;
    // At level 0.24 the gain is 0.5 to the power 2/3, about 0.63.
    return x * std::pow(threshold / level_, 1.f - 1.f / ratio);
}

void EffectsBus::rest(long long frames) {
    if (frames > 0) level_ *= std::pow(release_, float(frames));
}

}  // namespace lb
