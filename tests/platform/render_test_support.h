// Shared by the renderer tests: one headless GL context for the test binary, the folder of the
// built assets, an asset folder of the test's own pictures packed by the real atlas tool, and
// pixel helpers.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "engine/draw_list.h"
#include "platform/gl/renderer.h"
#include "platform/headless/egl_context.h"

namespace lb::render_test {

namespace fs = std::filesystem;

inline fs::path binary_dir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// Where lb_assets put the atlas (atlas.txt and its pages) and the fonts.
inline fs::path built_assets() {
    if (const char* dir = std::getenv("LB_ASSET_DIR"); dir && *dir) return dir;
    return binary_dir() / "assets";
}

constexpr int kScreenW = 256, kScreenH = 256;

// The process's one GL context, made on first use and never torn down (the driver's own exit
// handlers outlive static destructors), or null with the reason.
inline EglContext* shared_context(std::string* why) {
    static std::string error;
    static EglContext* context = EglContext::create(kScreenW, kScreenH, &error).release();
    if (why) *why = error;
    if (context) context->make_current();
    return context;
}

// The renderer over the built assets on the shared context, made once (decoding the game's
// atlas is the slow part of a renderer test); skips when there is no EGL at all.
class GlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        context_ = shared_context(&why);
        if (!context_) GTEST_SKIP() << "no headless GL (EGL): " << why;
        static std::string error;
        static Renderer* shared = [] {
            auto r = Renderer::create(built_assets().string(), &error);
            if (r && !r->finish_loading()) error = r->load_error(), r.reset();
            return r.release();
        }();
        renderer_ = shared;
        ASSERT_TRUE(renderer_) << error;
    }
    void TearDown() override {
        if (renderer_) renderer_->bind_target(0);
    }

    EglContext* context_ = nullptr;
    Renderer* renderer_ = nullptr;
};

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

inline Rgba pixel(const RgbaImage& img, int x, int y) {
    const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Within `tolerance` per channel (software rasterisers round the last bit differently).
inline ::testing::AssertionResult near(Rgba got, Rgba want, int tolerance = 3) {
    auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b) && close(got.a, want.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a
                                         << ") want (" << want.r << "," << want.g << "," << want.b << "," << want.a
                                         << ")";
}

inline DrawCommand quad(Rect dst, Color tint, Rect clip, std::string image = {}) {
    DrawCommand c;
    c.image = std::move(image);
    c.dst = dst;
    c.tint = tint;
    c.clip = clip;
    return c;
}

inline DrawCommand text(std::string utf8, Rect box, float px, TextAlign align, Color tint, Rect clip) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    c.text = std::move(utf8);
    c.dst = box;
    c.font_px = px;
    c.align = align;
    c.tint = tint;
    c.clip = clip;
    return c;
}

// A solid w x h picture.
inline RgbaImage solid(int w, int h, Rgba c) {
    RgbaImage img{w, h, {}};
    for (int i = 0; i < w * h; ++i)
        img.pixels.insert(img.pixels.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                             static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.a)});
    return img;
}

// The folder this process packs test pictures into. TempDir is shared by every checkout and
// test run on the machine, so the process id keeps two runs of the same test apart; the folder
// goes when the process ends.
inline fs::path process_pack_root() {
    return fs::path(::testing::TempDir()) / ("lb_atlas_" + std::to_string(::getpid()));
}
struct ProcessPackRootRemover {
    ~ProcessPackRootRemover() {
        std::error_code ignored;
        fs::remove_all(process_pack_root(), ignored);
    }
};

// The running test's own folder under the process's one.
inline fs::path packed_assets_dir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return process_pack_root() / (std::string(info->test_suite_name()) + "_" + info->name());
}

// Runs the real atlas tool (built next to this binary) on `pictures` with `options` such as
// "--first a,b", into a fresh folder `dir`; whether it succeeded.
inline bool run_packer(const std::vector<std::pair<std::string, RgbaImage>>& pictures, const std::string& options,
                       const fs::path& dir) {
    static ProcessPackRootRemover remove_at_exit;
    fs::remove_all(dir);
    fs::create_directories(dir / "src");
    std::string cmd = (binary_dir() / "lb_atlas_pack").string();
    cmd.append(" --out ").append(dir.string()).append(" ").append(options);
    for (const auto& [name, img] : pictures) {
        const fs::path png = dir / "src" / (name + ".png");
        if (!write_png(png.string(), img)) {
            ADD_FAILURE() << "cannot write " << png;
            return false;
        }
        cmd.append(" ").append(png.string());
    }
    cmd += " > /dev/null";
    return std::system(cmd.c_str()) == 0;
}

// A fresh asset folder holding `pictures` packed by the atlas tool with `options`, and the built
// fonts. Empty path and a failure message if the tool fails.
inline fs::path packed_assets(const std::vector<std::pair<std::string, RgbaImage>>& pictures,
                              const std::string& options = "") {
    const fs::path dir = packed_assets_dir();
    if (!run_packer(pictures, options, dir)) {
        ADD_FAILURE() << "atlas tool failed with " << options;
        return {};
    }
    for (const auto& entry : fs::directory_iterator(built_assets()))
        if (entry.path().extension() == ".ttf") fs::copy_file(entry.path(), dir / entry.path().filename());
    return dir;
}

// The atlas tool refuses `pictures` with `options`.
inline bool packed_assets_fails(const std::vector<std::pair<std::string, RgbaImage>>& pictures,
                                const std::string& options) {
    return !run_packer(pictures, options, packed_assets_dir());
}

}  // namespace lb::render_test
