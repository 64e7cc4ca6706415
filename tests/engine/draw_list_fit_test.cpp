// A picture made for one screen shown on another keeps its shape: one scale, centred, and a
// point of the target maps back to the picture's own pixel under it.
#include <gtest/gtest.h>

#include "engine/draw_list_fit.h"

namespace lb::test {

TEST(DrawListFit, ScalesOnceCentresAndMapsTouchesBack) {
    struct Case {
        int from_w, from_h, to_w, to_h;
        float scale;
        Vec2 offset;
    };
    const Case cases[] = {
        {1080, 1920, 1080, 1920, 1, {0, 0}},              // the same screen
        {1080, 1920, 540, 960, 0.5f, {0, 0}},             // smaller, same shape
        {1080, 1920, 720, 1600, 2 / 3.f, {0, 160}},       // a taller phone: bars above and below
        {1080, 1920, 1920, 1080, 0.5625f, {656.25f, 0}},  // sideways: bars left and right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.to_w) + "x" + std::to_string(c.to_h));
        DrawList list;
        list.screen_w = c.from_w;
        list.screen_h = c.from_h;
        DrawCommand cmd;
        cmd.dst = {100, 200, 300, 400};
        cmd.clip = {0, 0, float(c.from_w), float(c.from_h)};
        cmd.font_px = 40;
        list.commands.push_back(cmd);
        fit_draw_list(list, c.to_w, c.to_h);
        EXPECT_EQ(list.screen_w, c.to_w);
        EXPECT_EQ(list.screen_h, c.to_h);
        const DrawCommand& out = list.commands[0];
        EXPECT_NEAR(out.dst.x, c.offset.x + 100 * c.scale, 1e-3);
        EXPECT_NEAR(out.dst.y, c.offset.y + 200 * c.scale, 1e-3);
        EXPECT_NEAR(out.dst.w, 300 * c.scale, 1e-3);
        EXPECT_NEAR(out.font_px, 40 * c.scale, 1e-3);
        EXPECT_NEAR(out.clip.x, c.offset.x, 1e-3) << "the picture's area, nothing of the bars";
        EXPECT_NEAR(out.clip.w, c.from_w * c.scale, 1e-3);
        const Vec2 back = picture_fit(c.from_w, c.from_h, c.to_w, c.to_h).to_picture({out.dst.x, out.dst.y});
        EXPECT_NEAR(back.x, 100, 1e-2);
        EXPECT_NEAR(back.y, 200, 1e-2);
    }
}

}  // namespace lb::test
