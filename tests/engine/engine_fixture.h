// Shared by the runtime's tests: an engine whose scene is built by a lambda, frames stepped at a
// fixed 1/60 s, and a probe component that writes every lifecycle call it receives, stamped with
// the frame, to a journal that all its copies share.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace lb::engine_test {

inline constexpr double kFrame = 1.0 / 60.0;

// Usable on its own where one test needs several fresh engines (tables of cases).
class Harness {
public:
    Engine engine{EngineDesc{}};

    Scene& scene() { return engine.scene(); }
    long long frame() const { return engine.time().frame; }
    // Registers `build` under `name` and loads it at once, as a shell does at start-up.
    void load(const std::string& name, Engine::SceneBuilder build) {
        engine.register_scene(name, std::move(build));
        ASSERT_TRUE(engine.load_scene_now(name));
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.step({}, kFrame);
    }
    void step_with(const InputFrame& input) { engine.step(input, kFrame); }
};

class EngineTest : public ::testing::Test, public Harness {};

// Lines "<label> <call>@<frame>", e.g. "A start@1".
using Journal = std::vector<std::string>;

class Probe : public ComponentOf<Probe> {
public:
    using Hook = std::function<void(Probe&)>;
    Probe(std::shared_ptr<Journal> to, std::string name) : journal(std::move(to)), label(std::move(name)) {}

    std::shared_ptr<Journal> journal;
    std::string label;
    Hook when_created, when_started, when_ticked;

    void on_create() override { note("create", when_created); }
    void on_start() override { note("start", when_started); }
    void tick() override { note("tick", when_ticked); }
    void late_tick() override { note("late", {}); }

private:
    void note(const char* call, const Hook& hook) {
        journal->push_back(label + " " + call + "@" + std::to_string(engine().time().frame));
        if (hook) hook(*this);
    }
};

// A hook that runs `fn` only in frame `n`.
inline Probe::Hook in_frame(long long n, Probe::Hook fn) {
    return [n, fn = std::move(fn)](Probe& p) {
        if (p.engine().time().frame == n) fn(p);
    };
}

// The journal's lines that contain `part` (e.g. " start@", "A ").
inline Journal lines_with(const Journal& journal, const std::string& part) {
    Journal out;
    for (auto& line : journal)
        if (line.find(part) != std::string::npos) out.push_back(line);
    return out;
}

}  // namespace lb::engine_test
