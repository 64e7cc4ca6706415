// Every picture of the built atlas, drawn at its own size, against the picture rsvg-convert made:
// the trimming, the page formats and the packing must give back the same pixels.
//
// Tolerance, per channel in 0..255, of the premultiplied colour over black:
//   rgba pages: exact but for rounding (at most 2 anywhere);
//   la pages (grey art): the grey is the mean of three channels that differ by at most 2 (3);
//   rgb565 pages (opaque art): ordered dithering spreads each 5- or 6-bit step, so a single
//   pixel may be off by up to 9 while the mean error over the picture stays under 3.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "stb_image.h"
#include "tests/platform/render_test_support.h"

namespace lb {
namespace {

using namespace render_test;

struct Listed {
    std::string name, format;
    int w = 0, h = 0;  // the rasterised picture's size
};

std::vector<Listed> listed_images(const fs::path& index) {
    std::ifstream in(index);
    std::vector<std::string> formats;
    std::vector<Listed> out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        std::string first, file, format;
        f >> first;
        if (first == "page") {
            int i = 0, w = 0, h = 0;
            f >> i >> file >> w >> h >> format;
            formats.push_back(format);
            continue;
        }
        int page = 0, x = 0, y = 0, w = 0, h = 0, sw = 0, sh = 0;
        if (f >> page >> x >> y >> w >> h >> sw >> sh && page >= 0 && size_t(page) < formats.size())
            out.push_back({first, formats[size_t(page)], sw, sh});
    }
    return out;
}

using AtlasFidelity = GlFixture;

TEST_F(AtlasFidelity, EveryPictureDrawsAsItWasRasterised) {
    const fs::path raster = built_assets().parent_path() / "assets-raster";
    if (!fs::exists(raster)) GTEST_SKIP() << "no rasterised art at " << raster;
    const std::vector<Listed> images = listed_images(built_assets() / "atlas.txt");
    ASSERT_GT(images.size(), 10u);
    int target_w = 0, target_h = 0;
    for (const Listed& l : images) target_w = std::max(target_w, l.w), target_h = std::max(target_h, l.h);
    const int target = renderer_->create_target(target_w, target_h);
    ASSERT_GT(target, 0);
    renderer_->bind_target(target);
    int checked = 0;
    for (const Listed& l : images) {
        SCOPED_TRACE(l.name + " on a " + l.format + " page");
        int w = 0, h = 0, n = 0;
        unsigned char* src = stbi_load((raster / (l.name + ".png")).string().c_str(), &w, &h, &n, 4);
        ASSERT_TRUE(src) << "no source picture";
        ASSERT_EQ(w, l.w);
        ASSERT_EQ(h, l.h);
        DrawList list;
        list.screen_w = target_w;
        list.screen_h = target_h;
        list.background = {0, 0, 0, 1};
        list.commands = {
            quad({0, 0, float(w), float(h)}, {1, 1, 1, 1}, {0, 0, float(target_w), float(target_h)}, l.name)};
        renderer_->draw(list);
        const RgbaImage got = renderer_->read_pixels(0, 0, w, h);
        int worst = 0;
        double sum = 0;
        for (int i = 0; i < w * h; ++i) {
            const unsigned a = src[i * 4 + 3];
            for (int c = 0; c < 3; ++c) {
                const int want = int((src[i * 4 + c] * a + 127) / 255);
                const int diff = std::abs(int(got.pixels[size_t(i) * 4 + size_t(c)]) - want);
                worst = std::max(worst, diff);
                sum += diff;
            }
        }
        stbi_image_free(src);
        const double mean = sum / (3.0 * w * h);
        const int allowed = l.format == "rgb565" ? 9 : l.format == "la" ? 3 : 2;
        EXPECT_LE(worst, allowed);
        EXPECT_LT(mean, l.format == "rgb565" ? 3.0 : 0.5);
        ++checked;
    }
    renderer_->bind_target(0);
    renderer_->destroy_target(target);
    EXPECT_EQ(checked, int(images.size()));
}

}  // namespace
}  // namespace lb
