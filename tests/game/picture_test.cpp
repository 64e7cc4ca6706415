// Pictures where a picture shows the fault best: the 9:16 framing on screens of other shapes.
// The bars must be the letterbox colour edge to edge, and the game must fill the area between.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/headless_run.h"
#include "platform/headless/egl_context.h"
#include "stb_image.h"
#include "tests/temp_folder.h"

namespace lb::test {

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
};

Picture screenshot(int w, int h, const std::string& path) {
    HeadlessOptions o;
    o.screen_w = w;
    o.screen_h = h;
    o.seconds = 7.0;  // the title's menu is up
    o.screenshot_path = path;
    std::ostringstream err;
    EXPECT_EQ(run_headless(o, err), 0) << err.str();
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 4);
    if (data) {
        p.rgba.assign(data, data + size_t(p.w) * size_t(p.h) * 4);
        stbi_image_free(data);
    }
    return p;
}

// The letterbox colour (0.07, 0.08, 0.11) within rounding.
bool is_bar(const unsigned char* px) {
    return std::abs(px[0] - 18) <= 2 && std::abs(px[1] - 20) <= 2 && std::abs(px[2] - 28) <= 2;
}

}  // namespace

TEST(Pictures, ScreensOfOtherShapesGetEvenBarsAndAFullGameArea) {
    std::string why;
    if (!EglContext::create(16, 16, &why)) GTEST_SKIP() << "no EGL here: " << why;
    TempFolder dir("lb_frames");
    struct Case {
        int w, h;
        int bar;  // pixels of each bar
        bool side_bars;
    } cases[] = {{1536, 2048, 192, true}, {1080, 2340, 210, false}};
    for (auto c : cases) {
        Picture p = screenshot(c.w, c.h, (dir / ("lb_frame_" + std::to_string(c.w) + ".png")).string());
        ASSERT_EQ(p.w, c.w);
        ASSERT_EQ(p.h, c.h);
        for (int i = 0; i < 40; ++i) {
            // Points spread along both bars, a little inside their outer edge...
            int along = (c.side_bars ? c.h : c.w) * (i + 1) / 41;
            int x1 = c.side_bars ? c.bar / 2 : along, y1 = c.side_bars ? along : c.bar / 2;
            int x2 = c.side_bars ? c.w - 1 - c.bar / 2 : along, y2 = c.side_bars ? along : c.h - 1 - c.bar / 2;
            EXPECT_TRUE(is_bar(p.at(x1, y1))) << c.w << "x" << c.h << " at " << x1 << "," << y1;
            EXPECT_TRUE(is_bar(p.at(x2, y2))) << c.w << "x" << c.h << " at " << x2 << "," << y2;
            // ...and just inside the game area, which is never the bar colour.
            int xi = c.side_bars ? c.bar + 3 : along, yi = c.side_bars ? along : c.bar + 3;
            EXPECT_FALSE(is_bar(p.at(xi, yi))) << c.w << "x" << c.h << " at " << xi << "," << yi;
        }
    }
}

}  // namespace lb::test
