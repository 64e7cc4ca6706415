// Animators: a bool parameter switches to a clip, events fire once when the clip passes them,
// and reset returns to the initial state.
#include "engine/animator.h"

#include <gtest/gtest.h>

#include "tests/engine/engine_fixture.h"

namespace lb::engine_test {
namespace {

// "Idle" holds scale 1; "Click" grows to 1.5 over 0.5 s and calls events at its start, middle and
// end. Every test steps at 1/60 s, so the clip ends in frame 30 after it began.
struct ClickAnimation {
    Journal calls;

    std::shared_ptr<const AnimController> controller(const std::string& after_click = "") {
        auto c = std::make_shared<AnimController>();
        c->initial = "Idle";
        c->states["Idle"] = AnimClip{.length = 1, .loop = true, .scale = {{{0, 1}}}};
        AnimClip click{.length = 0.5f, .scale = {{{0, 1}, {0.5f, 1.5f}}}, .next = after_click};
        for (float at : {0.0f, 0.25f, 0.5f})
            click.events.push_back({at, [this, at](SceneObject& o) {
                                        calls.push_back(std::to_string(int(at * 100)) + "@" +
                                                        std::to_string(o.scene().engine().time().frame));
                                    }});
        c->states["Click"] = click;
        c->states["Done"] = AnimClip{.length = 1, .scale = {{{0, 2}}}};
        c->transitions.push_back({"click", true, "Click"});
        return c;
    }
};

class AnimatorTest : public EngineTest {
protected:
    ClickAnimation anim;
    Animator* animator = nullptr;

    void make(const std::string& after_click = "") {
        load("Main", [&](Scene& s) { animator = &s.create("Button").add<Animator>(anim.controller(after_click)); });
        step();
    }
};

TEST_F(AnimatorTest, BoolTransitionPlaysTheClipAndEachEventFiresOnce) {
    make();
    EXPECT_EQ(animator->state(), "Idle");
    animator->set_bool("click", true);
    EXPECT_EQ(animator->state(), "Click");
    step(90);
    EXPECT_EQ(anim.calls, (Journal{"0@2", "25@16", "50@31"}));
    EXPECT_EQ(animator->state(), "Click");  // no next state: it stays on the last frame
    EXPECT_FLOAT_EQ(animator->object().anim_scale, 1.5f);

    animator->set_bool("click", true);  // no change of the parameter: no new transition
    step(40);
    EXPECT_EQ(anim.calls.size(), 3u);
}

TEST_F(AnimatorTest, ClipEndEnteresTheNextStateAfterItsLastEvent) {
    make("Done");
    animator->set_bool("click", true);
    step(29);
    EXPECT_EQ(animator->state(), "Click");
    step();
    EXPECT_EQ(anim.calls.back(), "50@31");
    EXPECT_EQ(animator->state(), "Done");
    EXPECT_FLOAT_EQ(animator->object().anim_scale, 2);
}

TEST_F(AnimatorTest, ResetReturnsToTheInitialStateWithParametersCleared) {
    make();
    animator->set_bool("click", true);
    step(10);
    animator->reset();
    EXPECT_EQ(animator->state(), "Idle");
    EXPECT_FALSE(animator->get_bool("click"));
    EXPECT_FLOAT_EQ(animator->object().anim_scale, 1);
    step(60);
    EXPECT_EQ(anim.calls, (Journal{"0@2"}));
    animator->set_bool("click", true);  // false again after the reset, so this is a change
    EXPECT_EQ(animator->state(), "Click");
}

TEST_F(AnimatorTest, StandsStillAtTimeScaleZero) {
    make();
    animator->set_bool("click", true);
    step(10);
    engine.time().time_scale = 0;
    float scale = animator->object().anim_scale;
    step(100);
    EXPECT_FLOAT_EQ(animator->object().anim_scale, scale);
    EXPECT_EQ(anim.calls.size(), 1u);
}

}  // namespace
}  // namespace lb::engine_test
