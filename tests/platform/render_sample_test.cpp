// A sample card of what the game draws, through the real atlas and fonts: a background, tinted
// boxes, a coin, a rotated pack, plain panels and Korean and English text. It checks a few
// stable facts of the picture and leaves it as a PNG to look at (LB_SAMPLE_PNG, or the test's
// temporary folder).
#include <gtest/gtest.h>

#include "tests/platform/render_test_support.h"

namespace lb {
namespace {

using namespace render_test;

DrawList sample_card(int w, int h) {
    const Rect all{0, 0, static_cast<float>(w), static_cast<float>(h)};
    DrawList l;
    l.screen_w = w;
    l.screen_h = h;
    l.background = {0.1f, 0.1f, 0.12f, 1};
    l.commands = {
        quad(all, {1, 1, 1, 1}, all, "bg_bay"),
        quad({40, 120, 200, 200}, {0.95f, 0.3f, 0.3f, 1}, all, "box"),   // tinted red
        quad({300, 120, 200, 200}, {0.3f, 0.6f, 0.95f, 1}, all, "box"),  // tinted blue
        quad({60, 380, 140, 140}, {1, 1, 1, 1}, all, "coin"),
        quad({300, 360, 220, 220}, {1, 1, 1, 1}, all, "pack"),
        quad({40, 620, 460, 120}, {0, 0, 0, 0.55f}, all),  // plain translucent panel
        text("상자를 터치하세요", {40, 620, 460, 120}, 44, TextAlign::Center, {1, 1, 1, 1}, all),
        text("Tap the box!", {40, 760, 460, 60}, 40, TextAlign::Left, {1, 0.85f, 0.2f, 1}, all),
        text("BEST 1234\n점수 567", {40, 830, 460, 110}, 30, TextAlign::Right, {1, 1, 1, 1}, all),
    };
    l.commands[4].rotation_deg = 15;
    return l;
}

using RenderSample = GlFixture;

TEST_F(RenderSample, CardLooksRight) {
    constexpr int kW = 540, kH = 960;
    const int target = renderer_->create_target(kW, kH);
    ASSERT_GT(target, 0);
    renderer_->bind_target(target);
    renderer_->draw(sample_card(kW, kH));
    const RgbaImage img = renderer_->read_pixels(0, 0, kW, kH);
    renderer_->bind_target(0);
    renderer_->destroy_target(target);

    const char* env = std::getenv("LB_SAMPLE_PNG");
    const std::string path = env && *env ? env : (fs::path(::testing::TempDir()) / "lb_render_sample.png").string();
    ASSERT_TRUE(write_png(path, img)) << path;
    std::cout << "sample picture: " << path << '\n';

    // The white box face takes the tint: the red box's middle is red, the blue one's blue.
    const Rgba red_box = pixel(img, 140, 240), blue_box = pixel(img, 400, 240);
    EXPECT_GT(red_box.r, 180);
    EXPECT_LT(red_box.g, 110);
    EXPECT_GT(blue_box.b, 180);
    EXPECT_LT(blue_box.r, 110);
    int translucent = 0;
    for (int i = 0; i < kW * kH; ++i) translucent += img.pixels[i * 4 + 3] != 255;
    EXPECT_EQ(translucent, 0);

    // Text inks its box: bright pixels in the Korean line, yellow ones in the English line.
    int white_ink = 0, yellow_ink = 0;
    for (int y = 640; y < 720; ++y)
        for (int x = 40; x < 500; ++x) white_ink += pixel(img, x, y).b > 230;
    for (int y = 765; y < 815; ++y)
        for (int x = 40; x < 300; ++x) {
            const Rgba p = pixel(img, x, y);
            yellow_ink += p.r > 220 && p.g > 180 && p.b < 90;
        }
    EXPECT_GT(white_ink, 1000);
    EXPECT_GT(yellow_ink, 300);
}

}  // namespace
}  // namespace lb
