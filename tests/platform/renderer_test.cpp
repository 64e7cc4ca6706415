// The GL renderer through the headless EGL context: the pixels it produces (colours,
// orientation, clipping, blending, rotation, text), what it reads back, how it batches, and
// the atlas from the content build.
#include "platform/gl/renderer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/gl/font_set.h"
#include "platform/gl/gl_atlas.h"
#include "platform/gl/glyph_cache.h"
#include "tests/platform/render_test_support.h"

namespace lb {
namespace {

using namespace render_test;

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};
constexpr Rect kAll{0, 0, 64, 48};

DrawList list_of(int w, int h, Color background, std::vector<DrawCommand> commands) {
    DrawList l;
    l.screen_w = w;
    l.screen_h = h;
    l.background = background;
    l.commands = std::move(commands);
    return l;
}

// Bounding box of pixels brighter than `threshold` in the red channel; w = 0 if none.
Rect ink_box(const RgbaImage& img, int threshold = 64) {
    int x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (pixel(img, x, y).r > threshold) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
            static_cast<float>(y1 - y0 + 1)};
}

using RendererTest = GlFixture;

// A red quad on blue, drawn into the screen, into a target of the list's size and into a larger
// target (the list sits at its top-left corner): all read back the same picture, top row first.
TEST_F(RendererTest, ReadBackShowsTheQuadWhereItWasDrawn) {
    struct Case {
        const char* where;
        int target_w, target_h;  // 0: the screen
        int list_w, list_h;
    };
    for (const Case& c : {Case{"screen", 0, 0, kScreenW, kScreenH}, Case{"target", 64, 48, 64, 48},
                          Case{"larger target", 100, 80, 64, 48}}) {
        SCOPED_TRACE(c.where);
        const int target = c.target_w ? renderer_->create_target(c.target_w, c.target_h) : 0;
        if (c.target_w) {
            ASSERT_GT(target, 0);
        }
        renderer_->bind_target(target);
        renderer_->draw(list_of(c.list_w, c.list_h, kBlue, {quad({8, 4, 10, 6}, kRed, kAll)}));
        const RgbaImage img = renderer_->read_pixels(0, 0, 64, 48);
        ASSERT_EQ(img.w, 64);
        ASSERT_EQ(img.h, 48);
        EXPECT_TRUE(near(pixel(img, 8, 4), {255, 0, 0, 255}));   // top-left corner of the quad
        EXPECT_TRUE(near(pixel(img, 17, 9), {255, 0, 0, 255}));  // bottom-right corner
        EXPECT_TRUE(near(pixel(img, 18, 9), {0, 0, 255, 255}));  // just right of it
        EXPECT_TRUE(near(pixel(img, 8, 10), {0, 0, 255, 255}));  // just below it
        EXPECT_TRUE(near(pixel(img, 8, 3), {0, 0, 255, 255}));   // just above it
        EXPECT_TRUE(near(pixel(img, 63, 47), {0, 0, 255, 255}));
        // A sub-rectangle reads the same pixels at its own origin.
        const RgbaImage part = renderer_->read_pixels(7, 3, 4, 4);
        EXPECT_TRUE(near(pixel(part, 0, 0), {0, 0, 255, 255}));
        EXPECT_TRUE(near(pixel(part, 1, 1), {255, 0, 0, 255}));
        renderer_->bind_target(0);
        if (target) renderer_->destroy_target(target);
    }
    // The screen is the context's framebuffer: what the shell saves is the same picture.
    const std::vector<uint8_t> screen = context_->read_screen();
    const uint8_t* p = &screen[(static_cast<size_t>(4) * kScreenW + 8) * 4];
    EXPECT_TRUE(near({p[0], p[1], p[2], p[3]}, {255, 0, 0, 255}));
}

TEST_F(RendererTest, TargetKeepsItsPictureWhileTheScreenIsDrawn) {
    const int target = renderer_->create_target(16, 16);
    ASSERT_GT(target, 0);
    renderer_->bind_target(target);
    renderer_->draw(list_of(16, 16, kRed, {}));
    renderer_->bind_target(0);
    renderer_->draw(list_of(kScreenW, kScreenH, kGreen, {}));
    EXPECT_TRUE(near(pixel(renderer_->read_pixels(5, 5, 1, 1), 0, 0), {0, 255, 0, 255}));
    renderer_->bind_target(target);
    EXPECT_TRUE(near(pixel(renderer_->read_pixels(5, 5, 1, 1), 0, 0), {255, 0, 0, 255}));
    // Reading past the edge gives zeros there, the real pixels inside.
    const RgbaImage edge = renderer_->read_pixels(14, 14, 4, 4);
    EXPECT_TRUE(near(pixel(edge, 1, 1), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(edge, 2, 2), {0, 0, 0, 0}, 0));
    renderer_->destroy_target(target);  // while bound: drawing goes to the screen again
    renderer_->draw(list_of(kScreenW, kScreenH, kBlue, {}));
    EXPECT_TRUE(near(pixel(renderer_->read_pixels(5, 5, 1, 1), 0, 0), {0, 0, 255, 255}));
}

TEST_F(RendererTest, EveryCommandIsClippedToItsRectangle) {
    // A full-screen quad clipped to a camera viewport; the next command has the whole screen.
    const DrawList l = list_of(
        64, 48, kBlue,
        {quad(kAll, kRed, {10, 20, 30, 8}), quad({0, 40, 64, 8}, kGreen, kAll), quad(kAll, kWhite, {0, 0, 0, 0})});
    renderer_->draw(l);
    const RgbaImage img = renderer_->read_pixels(0, 0, 64, 48);
    EXPECT_TRUE(near(pixel(img, 10, 20), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(img, 39, 27), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(img, 9, 20), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixel(img, 40, 27), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixel(img, 10, 19), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixel(img, 10, 28), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixel(img, 5, 44), {0, 255, 0, 255}));
    // An empty clip hides its command altogether.
    EXPECT_TRUE(near(pixel(img, 0, 0), {0, 0, 255, 255}));
}

// The colour picker paints one pixel: the frame's background goes there alone, and the rest
// of the target keeps what it had.
TEST_F(RendererTest, AFramePaintedOnlyInPartClearsOnlyThatPart) {
    renderer_->draw(list_of(64, 48, kRed, {}));
    DrawList part = list_of(64, 48, kBlue, {quad(kAll, kGreen, {10, 20, 1, 1})});
    part.painted = {10, 20, 1, 1};
    renderer_->draw(part);
    const RgbaImage img = renderer_->read_pixels(0, 0, 64, 48);
    EXPECT_TRUE(near(pixel(img, 10, 20), {0, 255, 0, 255}));
    for (auto [x, y] : {std::pair{9, 20}, {11, 20}, {10, 19}, {10, 21}, {0, 0}, {63, 47}})
        EXPECT_TRUE(near(pixel(img, x, y), {255, 0, 0, 255})) << x << "," << y;
    DrawList clear_only = list_of(64, 48, kBlue, {});
    clear_only.painted = {30, 30, 2, 1};
    renderer_->draw(clear_only);
    const RgbaImage after = renderer_->read_pixels(0, 0, 64, 48);
    EXPECT_TRUE(near(pixel(after, 31, 30), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixel(after, 31, 31), {255, 0, 0, 255}));
    // The next whole frame clears everything again.
    renderer_->draw(list_of(64, 48, kBlue, {}));
    EXPECT_TRUE(near(pixel(renderer_->read_pixels(0, 0, 64, 48), 10, 20), {0, 0, 255, 255}));
}

TEST_F(RendererTest, TranslucentTintBlendsOverWhatIsBelow) {
    renderer_->draw(list_of(64, 48, kBlue,
                            {quad({0, 0, 32, 48}, {1, 0, 0, 0.5f}, kAll), quad({32, 0, 32, 48}, {1, 1, 1, 0}, kAll)}));
    const RgbaImage img = renderer_->read_pixels(0, 0, 64, 48);
    EXPECT_TRUE(near(pixel(img, 10, 10), {128, 0, 127, 255}));
    EXPECT_TRUE(near(pixel(img, 40, 10), {0, 0, 255, 255}));  // alpha 0 leaves no trace
}

TEST_F(RendererTest, ClearCommandReplacesItsRectangleInsideTheClip) {
    renderer_->draw(list_of(64, 48, kBlue,
                            {quad(kAll, kWhite, kAll),
                             [] {
                                 DrawCommand c;
                                 c.kind = DrawCommand::Kind::Clear;
                                 c.dst = {0, 0, 20, 20};
                                 c.tint = {0, 1, 0, 0.5f};  // replaces, does not blend
                                 c.clip = {5, 5, 64, 48};
                                 return c;
                             }(),
                             quad({30, 30, 4, 4}, kRed, kAll)}));
    const RgbaImage img = renderer_->read_pixels(0, 0, 64, 48);
    EXPECT_TRUE(near(pixel(img, 10, 10), {0, 128, 0, 128}));
    EXPECT_TRUE(near(pixel(img, 2, 2), {255, 255, 255, 255}));    // outside the clip
    EXPECT_TRUE(near(pixel(img, 25, 10), {255, 255, 255, 255}));  // outside dst
    EXPECT_TRUE(near(pixel(img, 31, 31), {255, 0, 0, 255}));      // later commands still draw
}

// Two pictures packed by the atlas tool side by side: magnified with linear filtering, neither
// takes colour from its neighbour or from the empty sheet, and a turn goes counter-clockwise.
class PackedAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!shared_context(&why)) GTEST_SKIP() << "no headless GL (EGL): " << why;
        RgbaImage split = solid(8, 8, {255, 0, 0, 255});
        for (int y = 0; y < 8; ++y)
            for (int x = 4; x < 8; ++x)
                split.pixels[(static_cast<size_t>(y) * 8 + x) * 4 + 0] = 0,
                                                                    split.pixels[(static_cast<size_t>(y) * 8 + x) * 4 +
                                                                                 1] = 255;
        const fs::path dir = packed_assets({{"red", solid(8, 8, {255, 0, 0, 255})},
                                            {"green", solid(8, 8, {0, 255, 0, 255})},
                                            {"split", split},
                                            {"half_white", solid(6, 4, {255, 255, 255, 128})}});
        ASSERT_FALSE(dir.empty());
        std::string error;
        renderer_ = Renderer::create(dir.string(), &error);
        ASSERT_TRUE(renderer_) << error;
        ASSERT_TRUE(renderer_->finish_loading()) << renderer_->load_error();
    }
    void TearDown() override {
        renderer_.reset();
        if (auto* c = shared_context(nullptr)) c->make_current();
    }
    std::unique_ptr<Renderer> renderer_;
};

// Two runs of the same test at once (two checkouts, two ctest runs) must not pack into one
// folder: the same test in another process gets a folder of its own.
TEST(PackedAssetsFolder, IsNotSharedWithTheSameTestInAnotherProcess) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string path = packed_assets_dir().string();
        const ssize_t written = ::write(pipe_ends[1], path.data(), path.size());
        ::_exit(written == static_cast<ssize_t>(path.size()) ? 0 : 1);
    }
    ::close(pipe_ends[1]);
    std::string other;
    char chunk[256];
    for (ssize_t n; (n = ::read(pipe_ends[0], chunk, sizeof chunk)) > 0;) other.append(chunk, static_cast<size_t>(n));
    ::close(pipe_ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_FALSE(other.empty());
    EXPECT_NE(fs::path(other), packed_assets_dir());
    EXPECT_EQ(fs::path(other).filename(), packed_assets_dir().filename()) << "the same test's folder";
}

TEST_F(PackedAtlasTest, ImagesAreFoundByNameWithTheirOwnSize) {
    EXPECT_EQ(renderer_->image_size("red").x, 8);
    EXPECT_EQ(renderer_->image_size("half_white").x, 6);
    EXPECT_EQ(renderer_->image_size("half_white").y, 4);
    EXPECT_EQ(renderer_->image_size("missing").x, 0);
    EXPECT_EQ(renderer_->image_size("missing").y, 0);
}

TEST_F(PackedAtlasTest, MagnifiedImagesDoNotBleed) {
    // Each image 8x magnified, so every edge texel is sampled with linear filtering.
    renderer_->draw(list_of(64, 48, kBlue,
                            {quad({0, 0, 64, 24}, kWhite, kAll, "red"), quad({0, 24, 64, 24}, kWhite, kAll, "green")}));
    const RgbaImage img = renderer_->read_pixels(0, 0, 64, 48);
    for (int x : {0, 1, 31, 62, 63}) {
        for (int y : {0, 1, 12, 22, 23}) EXPECT_TRUE(near(pixel(img, x, y), {255, 0, 0, 255})) << x << "," << y;
        for (int y : {24, 25, 36, 46, 47}) EXPECT_TRUE(near(pixel(img, x, y), {0, 255, 0, 255})) << x << "," << y;
    }
}

TEST_F(PackedAtlasTest, StraightAlphaImageBlendsWithoutDarkFringe) {
    // A white picture at alpha 0.5 over black gives mid grey everywhere, edges included.
    renderer_->draw(list_of(64, 48, {0, 0, 0, 1}, {quad({0, 0, 60, 40}, kWhite, kAll, "half_white")}));
    const RgbaImage img = renderer_->read_pixels(0, 0, 64, 48);
    for (auto [x, y] : {std::pair{0, 0}, {30, 20}, {59, 39}, {0, 39}})
        EXPECT_TRUE(near(pixel(img, x, y), {128, 128, 128, 255})) << x << "," << y;
}

TEST_F(PackedAtlasTest, RotationTurnsCounterClockwiseAboutTheCentre) {
    // "split" is red on its left half, green on its right. Turned 90 degrees counter-clockwise
    // on screen, its left half lies at the bottom; 180 puts it on the right.
    struct Case {
        float degrees;
        std::pair<int, int> red_at, green_at;
    };
    for (const Case& c : {Case{0, {20, 24}, {44, 24}}, Case{90, {32, 36}, {32, 12}}, Case{180, {44, 24}, {20, 24}},
                          Case{-90, {32, 12}, {32, 36}}}) {
        SCOPED_TRACE(c.degrees);
        DrawCommand q = quad({16, 8, 32, 32}, kWhite, kAll, "split");
        q.rotation_deg = c.degrees;
        renderer_->draw(list_of(64, 48, kBlue, {q}));
        const RgbaImage img = renderer_->read_pixels(0, 0, 64, 48);
        EXPECT_TRUE(near(pixel(img, c.red_at.first, c.red_at.second), {255, 0, 0, 255}));
        EXPECT_TRUE(near(pixel(img, c.green_at.first, c.green_at.second), {0, 255, 0, 255}));
    }
    // A thin bar turned a quarter stands upright.
    DrawCommand bar = quad({12, 22, 40, 4}, kRed, kAll);
    bar.rotation_deg = 90;
    renderer_->draw(list_of(64, 48, kBlue, {bar}));
    const Rect box = ink_box(renderer_->read_pixels(0, 0, 64, 48));
    EXPECT_NEAR(box.w, 4, 1);
    EXPECT_NEAR(box.h, 40, 1);
    EXPECT_NEAR(box.x + box.w / 2, 32, 1);
}

TEST_F(PackedAtlasTest, NewBatchOnlyWhenTextureOrClipChanges) {
    const Rect left{0, 0, 32, 48}, right{32, 0, 32, 48};
    auto texts = [&](Rect clip) { return text("Ab", {0, 0, 64, 48}, 20, TextAlign::Center, kWhite, clip); };
    DrawCommand clear = quad(kAll, kRed, kAll);
    clear.kind = DrawCommand::Kind::Clear;
    struct Case {
        const char* what;
        std::vector<DrawCommand> commands;
        int batches;
    };
    const std::vector<Case> cases = {
        {"sprites and plain quads, one clip",
         {quad(kAll, kRed, kAll, "red"), quad(kAll, kRed, kAll), quad(kAll, kRed, kAll, "green")},
         1},
        {"text and plain quads, one clip", {texts(kAll), quad(kAll, kRed, kAll), texts(kAll)}, 1},
        {"sprite, text, sprite", {quad(kAll, kRed, kAll, "red"), texts(kAll), quad(kAll, kRed, kAll, "red")}, 3},
        {"clip changes",
         {quad(kAll, kRed, left, "red"), quad(kAll, kRed, left), quad(kAll, kRed, right, "red"),
          quad(kAll, kRed, left)},
         3},
        {"clear in between", {quad(kAll, kRed, kAll), clear, quad(kAll, kRed, kAll)}, 2},
        {"invisible commands",
         {quad(kAll, {1, 1, 1, 0}, kAll, "red"), quad(kAll, kRed, {0, 0, 0, 0}), quad(kAll, kRed, kAll, "missing")},
         0},
    };
    for (const Case& c : cases) {
        renderer_->draw(list_of(64, 48, kBlue, c.commands));
        EXPECT_EQ(renderer_->last_frame_stats().batches, c.batches) << c.what;
    }
    std::vector<DrawCommand> many(5000, quad({1, 1, 2, 2}, kRed, kAll, "red"));
    renderer_->draw(list_of(64, 48, kBlue, many));
    EXPECT_EQ(renderer_->last_frame_stats().batches, 1);
    EXPECT_EQ(renderer_->last_frame_stats().quads, 5000);
}

// Text: white on black so the red channel is the ink.
TEST_F(RendererTest, TextInksInsideItsBoxAlignedAsAsked) {
    const Rect box{20, 30, 200, 60};
    struct Case {
        TextAlign align;
        float expected_centre;
    };
    float width = 0;
    for (const Case& c : {Case{TextAlign::Left, 0}, Case{TextAlign::Center, 120}, Case{TextAlign::Right, 0}}) {
        renderer_->draw(
            list_of(256, 128, {0, 0, 0, 1}, {text("상자를 터치", box, 28, c.align, kWhite, {0, 0, 256, 128})}));
        const Rect ink = ink_box(renderer_->read_pixels(0, 0, 256, 128));
        ASSERT_GT(ink.w, 60) << "too little ink";
        width = ink.w;
        EXPECT_GE(ink.x, box.x - 1);
        EXPECT_LE(ink.x + ink.w, box.x + box.w + 1);
        EXPECT_NEAR(ink.y + ink.h / 2, box.y + box.h / 2, 4);  // centred vertically
        EXPECT_LT(ink.h, 32);
        if (c.align == TextAlign::Left) {
            EXPECT_LE(ink.x, box.x + 3);
        } else if (c.align == TextAlign::Right) {
            EXPECT_GE(ink.x + ink.w, box.x + box.w - 3);
        } else {
            EXPECT_NEAR(ink.x + ink.w / 2, c.expected_centre, 2);
        }
    }
    // Two lines: twice as tall, each as wide as the one line was, one below the other.
    renderer_->draw(
        list_of(256, 128, {0, 0, 0, 1},
                {text("상자를 터치\n상자를 터치", {20, 0, 200, 128}, 28, TextAlign::Left, kWhite, {0, 0, 256, 128})}));
    const Rect two = ink_box(renderer_->read_pixels(0, 0, 256, 128));
    EXPECT_NEAR(two.w, width, 1);
    EXPECT_GT(two.h, 52);
    EXPECT_NEAR(two.y + two.h / 2, 64, 4);
}

// The largest numbers the game keeps, and a long translation, in boxes too narrow for them at
// their size: drawn smaller, wholly inside the box, still as tall as they can be.
TEST_F(RendererTest, TextWiderThanItsBoxShrinksToFitIt) {
    struct Case {
        const char* text;
        Rect box;
        float px;
        TextAlign align;
    } cases[] = {
        {"2147483647", {40, 40, 120, 50}, 40, TextAlign::Left},
        {"-2147483648", {60, 40, 90, 50}, 40, TextAlign::Right},
        {"이번 게임에서 모은 코인", {30, 30, 180, 60}, 36, TextAlign::Center},
    };
    for (const Case& c : cases) {
        renderer_->draw(
            list_of(256, 128, {0, 0, 0, 1}, {text(c.text, c.box, c.px, c.align, kWhite, {0, 0, 256, 128})}));
        const Rect ink = ink_box(renderer_->read_pixels(0, 0, 256, 128));
        EXPECT_GE(ink.x, c.box.x - 1) << c.text;
        EXPECT_LE(ink.x + ink.w, c.box.x + c.box.w + 1) << c.text;
        EXPECT_GT(ink.w, c.box.w * 0.85f) << c.text << ": shrunk no more than it must";
    }
    // Text that fits keeps its size.
    renderer_->draw(list_of(256, 128, {0, 0, 0, 1},
                            {text("12", {40, 40, 120, 50}, 40, TextAlign::Left, kWhite, {0, 0, 256, 128})}));
    const Rect small = ink_box(renderer_->read_pixels(0, 0, 256, 128));
    EXPECT_GT(small.h, 24);
}

TEST_F(RendererTest, TextIsTintedAndClipped) {
    renderer_->draw(
        list_of(256, 128, {0, 0, 0, 1},
                {text("Loading Bay", {0, 0, 256, 128}, 40, TextAlign::Center, {1, 0, 0, 1}, {0, 0, 128, 128})}));
    const RgbaImage img = renderer_->read_pixels(0, 0, 256, 128);
    const Rect ink = ink_box(img);
    EXPECT_GT(ink.w, 40);
    EXPECT_LE(ink.x + ink.w, 128);  // the right half of the text is clipped away
    int green_or_blue = 0;
    for (int i = 0; i < img.w * img.h; ++i) green_or_blue += img.pixels[i * 4 + 1] + img.pixels[i * 4 + 2];
    EXPECT_EQ(green_or_blue, 0);
}

// A renderer whose fonts come later (the browser's) draws everything but text until they are
// handed over; a folder without them is named and changes nothing.
TEST_F(RendererTest, FontsHandedOverLaterStartTheText) {
    std::string error;
    auto late = Renderer::create(built_assets().string(), &error, RendererDesc{.fonts_later = true});
    ASSERT_TRUE(late) << error;
    ASSERT_TRUE(late->finish_loading()) << late->load_error();
    DrawCommand block;
    block.kind = DrawCommand::Kind::Quad;
    block.dst = {0, 0, 20, 20};
    block.clip = {0, 0, 256, 128};
    const DrawList list =
        list_of(256, 128, {0, 0, 0, 1},
                {block, text("Loading Bay", {40, 0, 216, 128}, 40, TextAlign::Center, kWhite, {0, 0, 256, 128})});
    auto inked = [&] {
        late->draw(list);
        const Rect ink = ink_box(late->read_pixels(40, 0, 216, 128));
        return ink.w > 0;
    };
    EXPECT_FALSE(late->fonts_ready());
    EXPECT_FALSE(inked());
    EXPECT_EQ(late->last_frame_stats().glyphs, 0);
    EXPECT_EQ(late->last_frame_stats().quads, 1) << "the rest of the frame is drawn";

    const std::string empty = ::testing::TempDir() + "no_fonts_here";
    EXPECT_FALSE(late->add_fonts(empty, &error));
    EXPECT_NE(error.find(empty), std::string::npos) << error;
    EXPECT_FALSE(late->fonts_ready());
    EXPECT_FALSE(inked());

    ASSERT_TRUE(late->add_fonts(built_assets().string(), &error)) << error;
    EXPECT_TRUE(late->fonts_ready());
    EXPECT_TRUE(inked());
    EXPECT_GT(late->last_frame_stats().glyphs, 5);
    EXPECT_EQ(late->last_frame_stats().quads, 1 + late->last_frame_stats().glyphs);
}

// The window's renderer rasterises many new glyphs on a thread: the frame that first shows such
// a text leaves it out whole (and says so), and once its glyphs are there it is drawn exactly as
// the renderer that rasterises in the frame draws it; text it already has, or that lacks only a
// few glyphs, is never held back.
TEST_F(RendererTest, TextWaitingForItsGlyphsIsLeftOutWholeThenDrawnAsEver) {
    std::string error;
    auto streaming = Renderer::create(built_assets().string(), &error, RendererDesc{.wait_for_pages = false});
    ASSERT_TRUE(streaming) << error;
    ASSERT_TRUE(streaming->finish_loading()) << streaming->load_error();
    const Rect screen{0, 0, 256, 128};
    const DrawList old_text =
        list_of(256, 128, {0, 0, 0, 1}, {text("Bay", {0, 0, 256, 56}, 40, TextAlign::Left, kWhite, screen)});
    DrawList both = old_text;
    both.commands.push_back(text("상자를 터치하면 점수가", {0, 60, 256, 68}, 30, TextAlign::Left, kWhite, screen));
    streaming->draw(old_text);
    streaming->finish_glyphs();
    streaming->draw(old_text);
    ASSERT_EQ(streaming->last_frame_stats().texts_waiting, 0);

    streaming->draw(both);
    EXPECT_EQ(streaming->last_frame_stats().texts_waiting, 1);
    EXPECT_EQ(streaming->last_frame_stats().waiting, 1);
    EXPECT_EQ(streaming->last_frame_stats().glyphs, 3) << "the text it has is drawn";
    EXPECT_EQ(ink_box(streaming->read_pixels(0, 60, 256, 68)).w, 0) << "no glyph of the new text shows";

    streaming->finish_glyphs();
    streaming->draw(both);
    EXPECT_EQ(streaming->last_frame_stats().waiting, 0);
    const RgbaImage drawn = streaming->read_pixels(0, 0, 256, 128);
    renderer_->draw(both);
    const RgbaImage expected = renderer_->read_pixels(0, 0, 256, 128);
    EXPECT_GT(ink_box(expected).w, 100);
    EXPECT_EQ(drawn.pixels, expected.pixels);

    const DrawList digits = list_of(256, 128, {0, 0, 0, 1}, {text("+97", screen, 40, TextAlign::Left, kWhite, screen)});
    streaming->draw(digits);
    EXPECT_EQ(streaming->last_frame_stats().waiting, 0) << "a few new glyphs wait for nobody";
    EXPECT_EQ(streaming->last_frame_stats().glyphs, 3);
}

TEST_F(RendererTest, SmallSizeChangesKeepTheTextInPlace) {
    // Text that grows a little (an animation) reuses a glyph size and only scales it.
    float last_w = 0;
    for (float px : {30.f, 30.3f, 30.7f, 31.f, 90.f, 95.f}) {
        renderer_->draw(list_of(256, 128, {0, 0, 0, 1},
                                {text("ABC", {0, 0, 256, 128}, px, TextAlign::Center, kWhite, {0, 0, 256, 128})}));
        const Rect ink = ink_box(renderer_->read_pixels(0, 0, 256, 128));
        // The line box is centred, so capitals sit a little above the middle.
        EXPECT_NEAR(ink.x + ink.w / 2, 128, 2) << px;
        EXPECT_NEAR(ink.y + ink.h / 2, 64 - 0.05f * px, 0.04f * px) << px;
        EXPECT_GE(ink.w, last_w - 1) << px;
        last_w = ink.w;
    }
}

TEST_F(RendererTest, FullGlyphCacheStartsAfreshWithoutSpoilingQueuedText) {
    // One big glyph alone, then the same glyph followed by more distinct big glyphs than the
    // cache holds: the first one must look the same both times.
    const DrawList alone =
        list_of(256, 256, {0, 0, 0, 1}, {text("가", {0, 0, 256, 256}, 250, TextAlign::Left, kWhite, {0, 0, 256, 256})});
    renderer_->draw(alone);
    const RgbaImage first = renderer_->read_pixels(0, 0, 256, 256);
    std::string crowd = "가";
    for (char32_t cp = U'나'; cp < U'나' + 150; ++cp) {
        const uint32_t c = cp;
        crowd += static_cast<char>(0xE0 | (c >> 12));
        crowd += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        crowd += static_cast<char>(0x80 | (c & 0x3F));
    }
    DrawList crowded = alone;
    crowded.commands[0].text = crowd;
    crowded.commands[0].dst.w = 256 * 160;  // the rest runs off to the right, still laid out
    renderer_->draw(crowded);
    // Compared left of where the second glyph begins.
    auto differing = [&](const RgbaImage& other) {
        int n = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 200; ++x) n += std::abs(pixel(first, x, y).r - pixel(other, x, y).r) > 8;
        return n;
    };
    EXPECT_GT(ink_box(first).w, 100);
    EXPECT_EQ(differing(renderer_->read_pixels(0, 0, 256, 256)), 0);
    // And the frame after draws it right again from the fresh cache.
    renderer_->draw(alone);
    EXPECT_EQ(differing(renderer_->read_pixels(0, 0, 256, 256)), 0);
}

// The fonts of the content build cover the game's Hangul and Latin text with real glyphs.
TEST(FontSet, HangulAndLatinHaveGlyphsInTheTextFace) {
    FontSet fonts;
    std::string error;
    ASSERT_TRUE(fonts.load(built_assets().string(), &error)) << error;
    for (bool bold : {true, false})
        for (char32_t cp : std::u32string(U"상자를 터치하세요 Tap the box 0123456789!?%+-:.,")) {
            const GlyphRef g = fonts.find(static_cast<uint32_t>(cp), bold);
            EXPECT_NE(g.index, 0) << "U+" << std::hex << static_cast<uint32_t>(cp);
            EXPECT_EQ(g.face, fonts.find('A', bold).face)
                << "falls back for U+" << std::hex << static_cast<uint32_t>(cp);
        }
    // A rare syllable the text face leaves blank, and a symbol it lacks, are still drawn; a
    // space stays blank in the text face.
    for (uint32_t cp : {0xB09Bu /* 낛 */, 0xD7A3u /* 힣 */, 0x2714u /* heavy check mark */}) {
        const GlyphRef g = fonts.find(cp, true);
        EXPECT_NE(g.face, fonts.find('A', true).face) << std::hex << cp;
        EXPECT_GT(fonts.rasterise(g, 20).w, 0) << std::hex << cp;
    }
    EXPECT_EQ(fonts.find(' ', true).face, fonts.find('A', true).face);
    EXPECT_EQ(fonts.rasterise(fonts.find(' ', true), 20).w, 0);
}

TEST(GlyphBucket, WholePixelsThenScaledDownSteps) {
    EXPECT_EQ(glyph_bucket_px(0), 0);
    EXPECT_EQ(glyph_bucket_px(-3), 0);
    EXPECT_EQ(glyph_bucket_px(0.2f), 1);
    EXPECT_EQ(glyph_bucket_px(30.4f), 30);
    EXPECT_EQ(glyph_bucket_px(30.6f), 31);
    EXPECT_EQ(glyph_bucket_px(64), 64);
    for (float px = 64.5f; px < 256; px += 3.3f) {
        const int b = glyph_bucket_px(px);
        EXPECT_GE(b, px);
        EXPECT_LE(b, px * 1.1f);
    }
    EXPECT_EQ(glyph_bucket_px(1000), 256);
}

TEST(AtlasIndex, ReadsPagesAndImagesAndRejectsBrokenLines) {
    const std::string pages = "page 0 page0.lbp 32 16 rgba 20 0\npage 1 page1.lbp 64 64 la 0 60 shop\n";
    std::vector<AtlasPage> page_list;
    std::unordered_map<std::string, AtlasImage> images;
    std::string error;
    ASSERT_TRUE(parse_atlas_index(pages + "box 0 2 4 8 6 10 8 1 2 1\n\nicon 1 0 0 16 16 16 16 0 0 0.5\r\n", page_list,
                                  images, &error))
        << error;
    ASSERT_EQ(page_list.size(), 2u);
    EXPECT_EQ(page_list[1].format, PageFormat::LuminanceAlpha);
    EXPECT_EQ(page_list[0].group, "");
    EXPECT_EQ(page_list[1].group, "shop");
    ASSERT_EQ(images.size(), 2u);
    const AtlasImage& box = images.at("box");
    EXPECT_EQ(box.page, 0);
    EXPECT_FLOAT_EQ(box.u1, 10.f / 32.f);
    EXPECT_FLOAT_EQ(box.v1, 10.f / 16.f);
    EXPECT_FLOAT_EQ(box.fx0, 1.f / 10.f);  // trimmed: the kept part starts 1 px into the picture
    EXPECT_FLOAT_EQ(box.fy1, 8.f / 8.f);
    EXPECT_FLOAT_EQ(images.at("icon").zoom, 0.5f);
    for (const char* bad : {"box 0 2 4 8 6 10 8 1 2", "box 0 2 4 8 6 10 8 1 2 1 7", "box 0 a 4 8 6 10 8 1 2 1",
                            "box 0 30 0 4 4 4 4 0 0 1", "box 0 0 0 0 4 4 4 0 0 1", "box 2 0 0 4 4 4 4 0 0 1",
                            "box 0 0 0 4 4 4 4 1 0 1", "box 0 0 0 4 4 4 4 0 0 0", "page 0 p.lbp 8 8 rgb 0 0",
                            "page 3 p.lbp 8 8 rgba 0 0", "page 0 ../p.lbp 8 8 rgba 0 0", "page 0 p.lbp 8 8 rgba 6 0",
                            "page 0 p.lbp 8 8 rgba 0 0 shop", "page 0 p.lbp 8 8 rgba 0 0 shop more"}) {
        page_list.clear();
        images.clear();
        const bool is_page = std::string(bad).rfind("page", 0) == 0;
        EXPECT_FALSE(parse_atlas_index(is_page ? std::string(bad) : pages + bad, page_list, images, &error)) << bad;
        EXPECT_NE(error.find(is_page ? "line 1" : "line 3"), std::string::npos) << error;
    }
    EXPECT_FALSE(parse_atlas_index("\n", page_list, images, &error));  // no page at all
}

// The atlas of the content build: every image it lists is found with its drawn size, the size of
// the picture before trimming at the art's own scale.
TEST_F(RendererTest, BuiltAtlasListsEveryImageWithItsSize) {
    std::ifstream in(built_assets() / "atlas.txt");
    ASSERT_TRUE(in) << built_assets();
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string name;
        int page = 0, x = 0, y = 0, w = 0, h = 0, sw = 0, sh = 0;
        float zoom = 1;
        if (!(f >> name) || name == "page") continue;
        ASSERT_TRUE(f >> page >> x >> y >> w >> h >> sw >> sh >> x >> y >> zoom) << line;
        ++count;
        EXPECT_NEAR(renderer_->image_size(name).x, sw / zoom, 0.01) << name;
        EXPECT_NEAR(renderer_->image_size(name).y, sh / zoom, 0.01) << name;
    }
    EXPECT_GT(count, 1);
}

}  // namespace
}  // namespace lb
