// Frame time: a stall is clamped so it never moves the game on by more than a short frame, and
// the time scale applies to scaled time only.
#include <gtest/gtest.h>

#include "tests/engine/engine_fixture.h"

namespace lb::engine_test {
namespace {

TEST(Time, ClampsStallsAndScalesOnlyScaledTime) {
    struct Case {
        double real;
        float scale;
        double delta, unscaled;
    };
    const Case cases[] = {
        {1.0 / 60, 1, 1.0 / 60, 1.0 / 60},
        {1.0 / 60, 0.5f, 1.0 / 120, 1.0 / 60},
        {5.0, 1, 0.1, 0.1},  // a stall
        {5.0, 2, 0.2, 0.1},
        {0.1, 1, 0.1, 0.1},
        {0.05, 0, 0, 0.05},  // paused: real time still passes
        {-1.0, 1, 0, 0},     // a clock that went backwards
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.real << " s at scale " << c.scale);
        Time t;
        t.time_scale = c.scale;
        t.advance(1.0 / 60);
        double clock = t.clock, unscaled_clock = t.unscaled_clock;
        t.advance(c.real);
        EXPECT_NEAR(t.delta, c.delta, 1e-6);
        EXPECT_NEAR(t.unscaled_delta, c.unscaled, 1e-6);
        EXPECT_NEAR(t.clock - clock, c.delta, 1e-9);
        EXPECT_NEAR(t.unscaled_clock - unscaled_clock, c.unscaled, 1e-9);
        EXPECT_EQ(t.frame, 2);
    }
}

Task note_frame_after(double seconds, const Engine* engine, long long* frame) {
    co_await wait_seconds(seconds);
    *frame = engine->time().frame;
}

class Host : public ComponentOf<Host> {};

// Five stalls of 5 s each move a 0.5 s wait on by 0.1 s apiece.
TEST_F(EngineTest, StallsMoveSequencesOnByTheClampedTime) {
    load("Main", [](Scene& s) { s.create("Host").add<Host>(); });
    step();
    long long resumed = 0;
    auto& host = *scene().find("Host")->get<Host>();
    host.start(note_frame_after(0.5, &engine, &resumed));
    for (int i = 0; i < 4; ++i) engine.step({}, 5.0);
    EXPECT_EQ(resumed, 0);
    engine.step({}, 5.0);
    EXPECT_EQ(resumed, 6);
    EXPECT_NEAR(engine.time().clock, 1.0 / 60 + 0.5, 1e-9);
}

}  // namespace
}  // namespace lb::engine_test
