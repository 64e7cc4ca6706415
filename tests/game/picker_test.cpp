// The colour picker with real drawing: the picker camera paints its target on the headless GL,
// and the one pixel read under a finger is the pixel the full read-back holds there.
#include "../platform/render_test_support.h"
#include "platform/gl/renderer_offscreen.h"
#include "shop_fixture.h"

namespace lb::test {

// Runs the colour picker against a real offscreen renderer and compares the single pixel it picks
// with the same pixel of a full read-back. SetUp skips the test where no headless GL is available;
// otherwise it attaches the offscreen target to the engine and opens the picker on the second
// preview box. The tests then ask the picker directly or press touches on its view.
class Picker : public ShopFixture {
protected:
    void SetUp() override {
        std::string why;
        if (!render_test::shared_context(&why)) GTEST_SKIP() << "no headless GL (EGL): " << why;
        static std::string error;
        // One renderer serves all the tests here. It is released from its unique_ptr and never
        // deleted, so no GL clean-up runs at process exit.
        static Renderer* renderer = Renderer::create(render_test::built_assets().string(), &error).release();
        ASSERT_TRUE(renderer) << error;
        ASSERT_TRUE(renderer->finish_loading()) << renderer->load_error();
        offscreen_ = std::make_unique<RendererOffscreen>(*renderer);
        ShopFixture::SetUp();
        // The engine exists only after the base SetUp, and it needs the offscreen target before
        // the taps below open the picker that draws into it.
        engine->set_offscreen(offscreen_.get());
        open_tab("ColorTabBtn");
        tap_ui("PreviewBox2");
    }
    void TearDown() override { engine.reset(); }  // its picker's target goes before the renderer's user

    std::unique_ptr<RendererOffscreen> offscreen_;
};

TEST_F(Picker, ThePixelUnderTheFingerIsTheFullReadBacksPixel) {
    const Rect v = picker().view_rect();
    ASSERT_GT(v.w, 100.f);
    const ColorImage full = picker().full_read_back();
    ASSERT_EQ(full.w, engine->screen_w());
    ASSERT_EQ(full.h, engine->screen_h());
    // Pulls the corners in by a pixel or two, so that rounding at the view's edges can't put a
    // point outside it.
    const float x0 = v.x + 1, y0 = v.y + 1, x1 = v.x + v.w - 2, y1 = v.y + v.h - 2;
    // The last point has fractions to check that both ways cut to the same pixel: an x of 10.7 has
    // to read column 10, not 11.
    for (Vec2 p : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x0, y1}, Vec2{x1, y1}, Vec2{v.x + v.w / 2, v.y + v.h / 2},
                   Vec2{x0 + 0.7f, y0 + 0.9f}}) {
        auto one = picker().pick_at(p);
        ASSERT_TRUE(one.has_value()) << p.x << "," << p.y;
        EXPECT_TRUE(same_color(*one, full.at(int(p.x), int(p.y)), 0)) << p.x << "," << p.y;
    }
    // The surface lies under its picture: red at the top-left, pale at the bottom.
    const Color top_left = full.at(int(x0), int(y0));
    EXPECT_GT(top_left.r, 0.9f);
    EXPECT_LT(top_left.g, 0.2f);
    EXPECT_GT(full.at(int(v.x + v.w / 2), int(y1)).b, 0.7f);
    EXPECT_EQ(top_left.a, 1.f);
}

TEST_F(Picker, AHeldFingerPaintsTheChosenBoxAndOutsidePicksNothing) {
    const Rect v = picker().view_rect();
    const Vec2 centre{v.x + v.w / 2, v.y + v.h / 2};
    const ColorImage full = picker().full_read_back();
    touches.press(1, centre);
    step(2);
    // Index 1 is the box SetUp chose through PreviewBox2. The tolerance of 0 asks for the very
    // colour read back before the press.
    EXPECT_TRUE(same_color(preview(1), full.at(int(centre.x), int(centre.y)), 0));
    EXPECT_TRUE(same_color(picker().nativeColor, preview(1), 0));
    EXPECT_TRUE(engine->log().contains(std::to_string(engine->screen_w()) + "+" + std::to_string(engine->screen_h())));
    touches.release(1, centre);
    step();

    const Color before = preview(1);
    // Two points lie just beside the view and two off the screen, one of them with negative
    // coordinates; each must give no colour and leave the box as it was.
    for (Vec2 outside : {Vec2{v.x - 30, centre.y}, Vec2{centre.x, v.y + v.h + 30}, Vec2{-5, -5},
                         Vec2{float(engine->screen_w()) + 10, centre.y}}) {
        EXPECT_FALSE(picker().pick_at(outside).has_value()) << outside.x << "," << outside.y;
        touches.press(2, outside);
        step();
        touches.release(2, outside);
        step();
        EXPECT_TRUE(same_color(preview(1), before, 0));
    }
}

}  // namespace lb::test
