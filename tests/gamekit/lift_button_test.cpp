// Buttons that spend coins act when the finger lifts inside them: the press only darkens the
// button, sliding off cancels for good, and only a touch that began on the button counts.
#include "gamekit/lift_button.h"

#include <gtest/gtest.h>

#include "engine/ui.h"
#include "tests/engine/engine_fixture.h"

namespace lb {
namespace {

using engine_test::Harness;

// With no camera the canvas fills the 1080x1920 screen at one pixel per reference pixel: the
// button (200x100 at the centre) spans x 440..640, y 910..1010.
constexpr Vec2 kOn{540, 960}, kOnEdge{630, 1000}, kOff{540, 1200};
constexpr Color kBase{1.0f, 0.5f, 0.25f, 1};

struct Rig {
    Harness h;
    TouchTracker touches;
    int fired = 0;
    ObjRef button;

    Rig() {
        h.load("Shop", [this](Scene& s) {
            auto& canvas = s.create("UI");
            canvas.add<Canvas>();
            auto& b = s.create("Buy", &canvas);
            b.add<UIRect>(Vec2{200, 100});
            b.add<UIImage>("btn_wide", kBase);
            b.add<UIButton>([this] { ++fired; });
            game::act_on_lift(b);
            button = &b;
        });
        h.step();
    }
    void frame() { h.step_with(touches.take_frame()); }
    game::LiftButton& lift() { return *button->get<game::LiftButton>(); }
    Color colour() { return button->get<UIImage>()->color; }
};

TEST(LiftButton, ActsOnlyWhenTheFingerLiftsInsideAfterBeginningThere) {
    struct Step {
        char what;  // d: down, m: move, u: up, t: down and up, h: hide the button, s: show it
        Vec2 at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int fired;
    };
    const Case cases[] = {
        {"down and up inside", {{'d', kOn}, {'u', kOn}}, 1},
        {"a quick tap, down and up in one frame", {{'t', kOn}}, 1},
        {"moving within the button", {{'d', kOn}, {'m', kOnEdge}, {'u', kOnEdge}}, 1},
        {"sliding off and lifting outside", {{'d', kOn}, {'m', kOff}, {'u', kOff}}, 0},
        {"sliding off and back before lifting", {{'d', kOn}, {'m', kOff}, {'m', kOn}, {'u', kOn}}, 0},
        {"beginning elsewhere and sliding on", {{'d', kOff}, {'m', kOn}, {'u', kOn}}, 0},
        {"shown under a finger already down", {{'h', {}}, {'d', kOn}, {'s', {}}, {'u', kOn}}, 0},
        {"hidden while held, shown before the lift", {{'d', kOn}, {'h', {}}, {'s', {}}, {'u', kOn}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        for (const Step& st : c.steps) {
            switch (st.what) {
                case 'd': rig.touches.press(1, st.at); break;
                case 'm': rig.touches.move(1, st.at); break;
                case 'u': rig.touches.release(1, st.at); break;
                case 't':
                    rig.touches.press(1, st.at);
                    rig.touches.release(1, st.at);
                    break;
                case 'h': rig.button->set_active(false); break;
                case 's': rig.button->set_active(true); break;
            }
            rig.frame();
            if (st.what != 'u' && st.what != 't') {
                EXPECT_EQ(rig.fired, 0) << "acted before the lift";
            }
        }
        rig.frame();
        rig.frame();
        EXPECT_EQ(rig.fired, c.fired);
        EXPECT_FALSE(rig.lift().pressed());
    }
}

TEST(LiftButton, LooksPressedWhileHeldAndReturnsToItsColour) {
    Rig rig;
    rig.touches.press(1, kOn);
    rig.frame();
    EXPECT_TRUE(rig.lift().pressed());
    EXPECT_LT(rig.colour().r, kBase.r);
    EXPECT_EQ(rig.colour().a, kBase.a);
    rig.touches.move(1, kOff);
    rig.frame();
    EXPECT_FALSE(rig.lift().pressed());
    EXPECT_EQ(rig.colour(), kBase);
}

}  // namespace
}  // namespace lb
