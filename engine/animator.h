// Animators: named states playing clips that move an object's look (scale, rotation, offset,
// alpha) and fire events at times in the clip. Bool parameters switch states through
// transitions; "reset" returns to the initial state (a rebind).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene.h"

namespace lb {

struct Keyframe {
    float time;
    float value;
};

// Piecewise-linear curve; empty means "leave this channel alone".
struct Curve {
    std::vector<Keyframe> keys{};
    bool empty() const { return keys.empty(); }
    float at(float t) const;
};

struct AnimEvent {
    float time;
    std::function<void(SceneObject&)> call;
};

struct AnimClip {
    float length = 1;
    bool loop = false;
    Curve scale{}, rotation{}, offset_x{}, offset_y{}, alpha{};
    std::vector<AnimEvent> events{};
    std::string next{};  // state entered when a clip that does not loop ends ("" stays on the last frame)
};

struct AnimTransition {
    std::string param;
    bool value;
    std::string to;
};

struct AnimController {
    std::map<std::string, AnimClip> states;
    std::vector<AnimTransition> transitions;  // taken from any state when the parameter changes to value
    std::string initial;
};

class Animator : public ComponentOf<Animator> {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimController> c) : controller(std::move(c)) {}
    Animator(const Animator& o) : ComponentOf<Animator>(o), controller(o.controller) {}

    std::shared_ptr<const AnimController> controller;

    void on_create() override { reset(); }
    void tick() override;

    void play(const std::string& state);
    void set_bool(const std::string& param, bool value);
    bool get_bool(const std::string& param) const;
    // Back to the initial state with every parameter false.
    void reset();
    const std::string& state() const { return state_; }
    float state_time() const { return time_; }

private:
    void apply();
    const AnimClip* current_clip();
    std::string state_;
    const AnimClip* clip_ = nullptr;           // state_'s clip in clip_of_
    const AnimController* clip_of_ = nullptr;  // the controller clip_ was looked up in
    float time_ = 0;
    bool entered_ = false;  // no tick has advanced the clip since it began
    std::map<std::string, bool> params_;
};

}  // namespace lb
