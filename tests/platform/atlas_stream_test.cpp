// The atlas's pages as the renderer loads them: the first page at once and the others later,
// with nothing drawn from a page before it is there; trimmed pictures still fill their drawn
// rectangle; and a broken install stops the renderer with the file it could not use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/gl/gl_atlas.h"
#include "tests/platform/render_test_support.h"

namespace lb {
namespace {

using namespace render_test;

constexpr Rect kAll{0, 0, 64, 48};

DrawList frame_of(std::vector<DrawCommand> commands) {
    DrawList l;
    l.screen_w = 64;
    l.screen_h = 48;
    l.background = {0, 0, 1, 1};
    l.commands = std::move(commands);
    return l;
}

// "logo" is what the first frame shows; "late" is opaque and "soft" translucent, so each lands on
// a page of its own format after the first.
std::vector<std::pair<std::string, RgbaImage>> pictures() {
    return {{"logo", solid(8, 8, {255, 0, 0, 255})},
            {"late", solid(8, 8, {0, 255, 0, 255})},
            {"soft", solid(8, 8, {255, 128, 0, 128})}};
}

class AtlasStream : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!shared_context(&why)) GTEST_SKIP() << "no headless GL (EGL): " << why;
    }
    void TearDown() override {
        if (auto* c = shared_context(nullptr)) c->make_current();
    }
};

TEST_F(AtlasStream, TheFirstPageIsThereAtOnceAndTheOthersArriveFrameByFrame) {
    const fs::path dir = packed_assets(pictures(), "--first logo");
    ASSERT_FALSE(dir.empty());
    std::string error;
    auto renderer = Renderer::create(dir.string(), &error, RendererDesc{.stream_on_thread = false});
    ASSERT_TRUE(renderer) << error;
    const DrawList frame =
        frame_of({quad({0, 0, 32, 48}, {1, 1, 1, 1}, kAll, "logo"), quad({32, 0, 32, 48}, {1, 1, 1, 1}, kAll, "late")});
    EXPECT_FALSE(renderer->art_complete());
    // Without a thread each frame brings one more page; until "late" is there only the logo shows.
    bool late_seen = false;
    for (int f = 0; f < 5 && !late_seen; ++f) {
        renderer->draw(frame);
        const RgbaImage img = renderer->read_pixels(0, 0, 64, 48);
        EXPECT_TRUE(near(pixel(img, 10, 20), {255, 0, 0, 255})) << "frame " << f;
        late_seen = near(pixel(img, 48, 20), {0, 255, 0, 255});
        if (!late_seen) {
            EXPECT_TRUE(near(pixel(img, 48, 20), {0, 0, 255, 255})) << "frame " << f;
        }
        if (f == 0) {
            EXPECT_FALSE(late_seen) << "the first frame had every page already";
        }
    }
    EXPECT_TRUE(late_seen);
    EXPECT_TRUE(renderer->finish_loading());
    EXPECT_TRUE(renderer->art_complete());
    EXPECT_TRUE(renderer->load_error().empty());
}

TEST_F(AtlasStream, ThePagesStreamedOnAThreadAllArrive) {
    const fs::path dir = packed_assets(pictures(), "--first logo");
    ASSERT_FALSE(dir.empty());
    std::string error;
    auto renderer = Renderer::create(dir.string(), &error);
    ASSERT_TRUE(renderer) << error;
    ASSERT_TRUE(renderer->finish_loading()) << renderer->load_error();
    renderer->draw(frame_of({quad({0, 0, 64, 48}, {1, 1, 1, 1}, kAll, "soft")}));
    // Half-transparent orange over blue, premultiplied: (128, 64, 0) + blue at half.
    EXPECT_TRUE(near(pixel(renderer->read_pixels(0, 0, 64, 48), 32, 24), {128, 64, 127, 255}, 4));
}

// A picture with transparent margins is stored trimmed; drawn, it still covers the rectangle
// it is drawn over, and rotates about that rectangle's centre.
TEST_F(AtlasStream, ATrimmedPictureKeepsItsPlaceInItsRectangle) {
    RgbaImage framed = solid(16, 16, {0, 0, 0, 0});
    for (int y = 4; y < 8; ++y)
        for (int x = 8; x < 12; ++x) {
            uint8_t* p = &framed.pixels[(static_cast<size_t>(y) * 16 + x) * 4];
            p[0] = 255, p[3] = 255;
        }
    const fs::path dir = packed_assets({{"framed", framed}});
    ASSERT_FALSE(dir.empty());
    // Kept: the 4 x 4 square and one transparent pixel around it, from (7, 3) of the picture.
    std::ifstream index(dir / "atlas.txt");
    std::string name;
    int page = 0, px = 0, py = 0, w = 0, h = 0, sw = 0, sh = 0, left = 0, top = 0;
    for (std::string line; std::getline(index, line) && name != "framed";) {
        std::istringstream f(line);
        f >> name >> page >> px >> py >> w >> h >> sw >> sh >> left >> top;
    }
    ASSERT_EQ(name, "framed");
    EXPECT_EQ((std::vector<int>{w, h, sw, sh, left, top}), (std::vector<int>{6, 6, 16, 16, 7, 3}));
    std::string error;
    auto renderer = Renderer::create(dir.string(), &error);
    ASSERT_TRUE(renderer && renderer->finish_loading()) << error;
    EXPECT_EQ(renderer->image_size("framed").x, 16);
    // Drawn over 0..48 x 0..48 (3x): the red square covers 24..36 x 12..24.
    DrawCommand q = quad({0, 0, 48, 48}, {1, 1, 1, 1}, kAll, "framed");
    renderer->draw(frame_of({q}));
    RgbaImage img = renderer->read_pixels(0, 0, 64, 48);
    EXPECT_TRUE(near(pixel(img, 30, 18), {255, 0, 0, 255}));
    for (auto [x, y] : {std::pair{20, 18}, {40, 18}, {30, 8}, {30, 28}})
        EXPECT_TRUE(near(pixel(img, x, y), {0, 0, 255, 255})) << x << "," << y;
    // A half turn about the rectangle's centre (24, 24) puts the square at 12..24 x 24..36.
    q.rotation_deg = 180;
    renderer->draw(frame_of({q}));
    img = renderer->read_pixels(0, 0, 64, 48);
    EXPECT_TRUE(near(pixel(img, 18, 30), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(img, 30, 18), {0, 0, 255, 255}));
}

// A page of a group is loaded only for the frames that draw from it. Waiting (headless, tests),
// the frame that first asks for a picture has it; streaming (the window), that frame leaves it
// out and says so, and a later one has it. Idle, the page goes and its memory with it.
TEST_F(AtlasStream, AGroupPageIsThereWhileItsPicturesAreDrawn) {
    std::vector<std::pair<std::string, RgbaImage>> art = pictures();
    art.push_back({"costume", solid(8, 8, {255, 255, 0, 255})});
    const fs::path dir = packed_assets(art, "--first logo --group shop=cost*");
    ASSERT_FALSE(dir.empty());
    const DrawList with = frame_of({quad({0, 0, 32, 48}, {1, 1, 1, 1}, kAll, "costume")});
    const DrawList without = frame_of({quad({0, 0, 32, 48}, {1, 1, 1, 1}, kAll, "logo")});
    const Rgba yellow{255, 255, 0, 255}, blue{0, 0, 255, 255};
    for (bool wait : {true, false}) {
        SCOPED_TRACE(wait ? "waiting" : "streaming");
        std::string error;
        auto renderer = Renderer::create(dir.string(), &error, {.stream_on_thread = false, .wait_for_pages = wait});
        ASSERT_TRUE(renderer) << error;
        ASSERT_TRUE(renderer->finish_loading());
        const size_t kept = renderer->texture_bytes();
        renderer->draw(with);
        if (!wait) {
            EXPECT_EQ(renderer->last_frame_stats().waiting, 1);
            EXPECT_TRUE(near(pixel(renderer->read_pixels(0, 0, 64, 48), 10, 20), blue));
            renderer->draw(with);  // the page read meanwhile is up at the start of this frame
        }
        EXPECT_EQ(renderer->last_frame_stats().waiting, 0);
        EXPECT_TRUE(near(pixel(renderer->read_pixels(0, 0, 64, 48), 10, 20), yellow));
        EXPECT_GT(renderer->texture_bytes(), kept);
        for (long f = 0; f <= GlAtlas::kIdleFrames; ++f) renderer->draw(without);
        EXPECT_EQ(renderer->texture_bytes(), kept) << "an idle group page stays";
        renderer->draw(with);
        if (!wait) renderer->draw(with);
        EXPECT_TRUE(near(pixel(renderer->read_pixels(0, 0, 64, 48), 10, 20), yellow)) << "it came back";
    }
    // On a thread, waiting for the art includes the group pages asked for.
    std::string error;
    auto renderer = Renderer::create(dir.string(), &error, {.wait_for_pages = false});
    ASSERT_TRUE(renderer && renderer->finish_loading()) << error;
    renderer->draw(with);
    ASSERT_TRUE(renderer->finish_loading());
    renderer->draw(with);
    EXPECT_EQ(renderer->last_frame_stats().waiting, 0);
    EXPECT_TRUE(near(pixel(renderer->read_pixels(0, 0, 64, 48), 10, 20), yellow));
}

// A new scene's first frame lets go at once of the group pages it does not draw from, and keeps
// those it does; the lists of off-screen cameras (no scene) and frames of the same scene change
// nothing.
TEST_F(AtlasStream, ANewScenesFirstFrameLetsGoOfTheArtOnlyTheOldSceneDrew) {
    std::vector<std::pair<std::string, RgbaImage>> art = pictures();
    art.push_back({"costume", solid(8, 8, {255, 255, 0, 255})});
    const fs::path dir = packed_assets(art, "--first logo --group shop=cost*");
    ASSERT_FALSE(dir.empty());
    std::string error;
    auto renderer = Renderer::create(dir.string(), &error, {.stream_on_thread = false});
    ASSERT_TRUE(renderer && renderer->finish_loading()) << error;
    const size_t kept = renderer->texture_bytes();
    auto shown = [&](uint32_t scene, const char* picture) {
        DrawList list = frame_of({quad({0, 0, 32, 48}, {1, 1, 1, 1}, kAll, picture)});
        list.scene = scene;
        renderer->draw(list);
        return renderer->texture_bytes() > kept;
    };
    EXPECT_TRUE(shown(1, "costume"));
    EXPECT_TRUE(shown(1, "logo")) << "the same scene: idle, but not for long yet";
    EXPECT_TRUE(shown(0, "logo")) << "an off-screen list";
    EXPECT_FALSE(shown(2, "logo")) << "the next scene does not show it";
    EXPECT_TRUE(shown(3, "costume"));
    EXPECT_TRUE(shown(4, "costume")) << "the next scene shows it too";
}

// The packer keeps a group's pictures on pages of their own, and refuses a group it cannot make.
TEST_F(AtlasStream, APackedGroupHasPagesOfItsOwn) {
    std::vector<std::pair<std::string, RgbaImage>> art = pictures();
    art.push_back({"costume", solid(8, 8, {255, 128, 0, 128})});  // the same format as "soft"
    const fs::path dir = packed_assets(art, "--first logo --group shop:64=costume");
    ASSERT_FALSE(dir.empty());
    std::ifstream index(dir / "atlas.txt");
    std::map<int, std::string> group_of_page;
    std::map<std::string, int> page_of;
    for (std::string line; std::getline(index, line);) {
        std::istringstream f(line);
        std::string first, file, format, group;
        int page = 0, w = 0, h = 0, wx = 0, wy = 0;
        f >> first;
        if (first == "page") {
            f >> page >> file >> w >> h >> format >> wx >> wy >> group;
            group_of_page[page] = group;
        } else {
            f >> page_of[first];
        }
    }
    EXPECT_EQ(group_of_page.at(page_of.at("costume")), "shop");
    for (const char* kept : {"logo", "late", "soft"}) EXPECT_EQ(group_of_page.at(page_of.at(kept)), "") << kept;

    testing::internal::CaptureStderr();                                // the tool's complaints, expected here
    EXPECT_TRUE(packed_assets_fails(art, "--group shop:16=costume"));  // 8 px and the borders do not fit 16
    EXPECT_TRUE(packed_assets_fails(art, "--group shop=nothing*"));
    EXPECT_TRUE(packed_assets_fails(art, "--group shop:8000=costume"));
    testing::internal::GetCapturedStderr();
}

// What a broken install looks like: each fault stops the renderer at once, naming the file.
TEST_F(AtlasStream, AMissingOrDamagedPageStopsTheRendererNamingTheFile) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& page)> damage;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"missing", [](const fs::path& p) { fs::remove(p); }, "cannot read the atlas page"},
        {"cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 10); }, "is cut short"},
        {"not a page", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "not a page of art at all"; },
         "is not an atlas page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = packed_assets(pictures(), "--first logo");
        ASSERT_FALSE(dir.empty());
        const fs::path page = dir / "page2.lbp";
        ASSERT_TRUE(fs::exists(page));
        c.damage(page);
        std::string error;
        EXPECT_FALSE(Renderer::create(dir.string(), &error));
        EXPECT_NE(error.find(page.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace lb
