// Touches on the UI: a touch that begins on a shown widget belongs to the UI (over_ui), the
// topmost widget under it wins, and if that is a button it is pressed once.
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "tests/engine/engine_fixture.h"

namespace lb::engine_test {
namespace {

// Canvas positions are reference pixels from the centre, y up; with no camera the canvas fills
// the 1080x1920 screen at one pixel per reference pixel, so (x, y) lands on (540 + x, 960 - y).
struct Board {
    Journal pressed;

    void build(Scene& s) {
        auto& canvas = s.create("UI");
        canvas.add<Canvas>();
        button(s, canvas, "Play", {0, 0});
        button(s, canvas, "Shop", {0, -500}).interactable = false;
        button(s, canvas, "Back", {300, 500});
        button(s, canvas, "Front", {300, 500});
        button(s, canvas, "Under", {-300, 500});
        image(s, canvas, "Cover", {-300, 500});
        button(s, canvas, "Quiet", {0, 300});
        image(s, canvas, "Glow", {0, 300}).takes_touches = false;
        auto& panel = s.create("Panel", &canvas, {0, -800});
        panel.set_active(false);
        button(s, panel, "Inner", {0, -800});
    }
    UIButton& button(Scene& s, SceneObject& parent, const char* name, Vec2 at) {
        auto& o = s.create(name, &parent);
        o.set_position({at.x, at.y, 0});
        o.add<UIRect>(Vec2{200, 100});
        return o.add<UIButton>([this, name] { pressed.push_back(name); });
    }
    UIImage& image(Scene& s, SceneObject& parent, const char* name, Vec2 at) {
        auto& o = s.create(name, &parent);
        o.set_position({at.x, at.y, 0});
        o.add<UIRect>(Vec2{300, 300});
        return o.add<UIImage>("panel");
    }
};

InputFrame touch_at(Vec2 p, TouchPhase phase = TouchPhase::Began) {
    InputFrame in;
    in.touches.push_back(Touch{0, phase, p});
    return in;
}

TEST(UiTouches, BeganTouchPressesTheTopmostShownButton) {
    struct Case {
        const char* name;
        Vec2 screen;
        TouchPhase phase;
        Journal pressed;
        bool over_ui;
    };
    const Case cases[] = {
        {"on a button", {540, 960}, TouchPhase::Began, {"Play"}, true},
        {"near a button's edge", {639, 1009}, TouchPhase::Began, {"Play"}, true},
        {"just off a button", {641, 960}, TouchPhase::Began, {}, false},
        {"elsewhere", {100, 100}, TouchPhase::Began, {}, false},
        {"held, not begun, on a button", {540, 960}, TouchPhase::Moved, {}, false},
        {"later sibling over an earlier one", {840, 460}, TouchPhase::Began, {"Front"}, true},
        {"image over a button", {240, 460}, TouchPhase::Began, {}, true},
        {"image that takes no touches over a button", {540, 660}, TouchPhase::Began, {"Quiet"}, true},
        {"button that is not interactable", {540, 1460}, TouchPhase::Began, {}, true},
        {"button under a hidden panel", {540, 1760}, TouchPhase::Began, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        Board board;
        h.load("Menu", [&](Scene& s) { board.build(s); });
        h.step_with(touch_at(c.screen, c.phase));
        EXPECT_EQ(board.pressed, c.pressed);
        ASSERT_EQ(h.engine.input().touches.size(), 1u);
        EXPECT_EQ(h.engine.input().touches[0].over_ui, c.over_ui);
        h.step();
        EXPECT_EQ(board.pressed, c.pressed);  // a press happens once
    }
}

TEST(UiTouches, HiddenButtonIsNotPressedAndTwoTouchesPressTwoButtons) {
    Harness h;
    Board board;
    h.load("Menu", [&](Scene& s) { board.build(s); });
    h.scene().find("Play")->set_active(false);
    InputFrame in = touch_at({540, 960});
    in.touches.push_back(Touch{1, TouchPhase::Began, {840, 460}});
    in.touches.push_back(Touch{2, TouchPhase::Began, {540, 1760}});
    h.step_with(in);
    EXPECT_EQ(board.pressed, Journal{"Front"});
    auto& touches = h.engine.input().touches;
    EXPECT_FALSE(touches[0].over_ui);
    EXPECT_TRUE(touches[1].over_ui);
    EXPECT_FALSE(touches[2].over_ui);
}

}  // namespace
}  // namespace lb::engine_test
