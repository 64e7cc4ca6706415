/*
 * Samples keyframed curves into the object's anim_ fields while stepping through named states. A
 * state is entered through play, whether from a changed bool parameter, a finished clip's next or
 * an outside caller, and entry restarts its clip at time zero. Each tick then moves the time on,
 * fires the events it passed and writes the sampled look.
 */
#include "engine/animator.h"

#include <cmath>

#include "engine/engine.h"

namespace lb {

float Curve::at(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    // Keys must be in ascending time. Keys (0, 1) and (2, 3) give 1.5 at t = 0.5; two keys at one
    // time make a step, with the earlier value holding at that exact time.
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            float span = b.time - a.time;
            return span > 0 ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
        }
    }
    return keys.back().value;
}

void Animator::reset() {
    params_.clear();
    state_.clear();
    clip_ = nullptr;
    clip_of_ = nullptr;
    if (controller) play(controller->initial);
}

void Animator::play(const std::string& state) {
    if (!controller) return;
    auto it = controller->states.find(state);
    if (it == controller->states.end()) return;
    state_ = state;
    clip_ = &it->second;
    clip_of_ = controller.get();
    time_ = 0;
    entered_ = true;
    SceneObject& o = object();
    // Back to neutral first, because apply skips empty curves and the last clip's values would
    // otherwise stay on those channels.
    o.anim_scale = 1;
    o.anim_rotation = 0;
    o.anim_offset = {};
    o.anim_alpha = 1;
    apply();
}

void Animator::set_bool(const std::string& param, bool value) {
    // A parameter not seen before starts false, so setting it false first triggers nothing.
    bool& p = params_[param];
    bool changed = p != value;
    p = value;
    if (!changed || !controller) return;
    for (auto& tr : controller->transitions)
        if (tr.param == param && tr.value == value) {
            play(tr.to);
            return;
        }
}

bool Animator::get_bool(const std::string& param) const {
    auto it = params_.find(param);
    return it != params_.end() && it->second;
}

// The clip of the state being played, looked up again only if the controller was changed.
const AnimClip* Animator::current_clip() {
    if (!controller) return nullptr;
    if (clip_of_ != controller.get()) {
        auto it = controller->states.find(state_);
        clip_ = it == controller->states.end() ? nullptr : &it->second;
        clip_of_ = controller.get();
    }
    return clip_;
}

void Animator::apply() {
    const AnimClip* clip = current_clip();
    if (!clip) return;
    const AnimClip& c = *clip;
    SceneObject& o = object();
    if (!c.scale.empty()) o.anim_scale = c.scale.at(time_);
    if (!c.rotation.empty()) o.anim_rotation = c.rotation.at(time_);
    if (!c.offset_x.empty()) o.anim_offset.x = c.offset_x.at(time_);
    if (!c.offset_y.empty()) o.anim_offset.y = c.offset_y.at(time_);
    if (!c.alpha.empty()) o.anim_alpha = c.alpha.at(time_);
}

// Advances the clip on scaled time and fires the events it passes. An event may change state
// (or destroy things); the loop then stops for this frame.
void Animator::tick() {
    if (!enabled) return;
    const AnimClip* clip = current_clip();
    if (!clip) return;
    float before = time_;
    float after = before + engine().time().delta;
    // While time stands still nothing fires, and entered_ stays set for the first real advance.
    if (after == before) return;
    // The first advance of a clip also passes the events at its very start.
    float first = entered_ ? -1.f : before;
    entered_ = false;
    auto fire_between = [&](float from, float to) {
        // The range excludes from and includes to, so an event on a frame boundary fires once, not
        // in both frames.
        for (auto& e : clip->events)
            if (e.time > from && e.time <= to && e.call) {
                e.call(object());
                if (current_clip() != clip) return false;  // it changed the state
            }
        return true;
    };
    // With length 1, going from 0.9 by 0.3 fires events up to 1, wraps to 0.2, then fires those
    // from 0 to 0.2.
    if (clip->loop && clip->length > 0) {
        if (!fire_between(first, std::min(after, clip->length))) return;
        if (after >= clip->length) {
            after = std::fmod(after, clip->length);
            if (!fire_between(-1.f, after)) return;
        }
        time_ = after;
        apply();
        return;
    }
    float end = std::min(after, clip->length);
    // Stored before the events fire, so a state entered by an event keeps its own zero time.
    time_ = end;
    apply();
    if (!fire_between(first, end)) return;
    if (after >= clip->length && !clip->next.empty()) play(clip->next);
}

}  // namespace lb
