// A board as players without red or without green cones see it. The real play scene is drawn
// headless, one box of each colour is picked, and the picture is passed through the protanopia
// and deuteranopia simulations (Machado, Oliveira and Fernandes 2009, severity 1, on linear
// RGB). In both, every pair of colours must stay tellable by the shape on its boxes' corner
// badges: the parts of the two badges that the shapes change differ in a good share of their
// area. It is measured for the plain box and for costumes with faces, whose art lies around
// the badge. With the symbols switched off the same measure cannot tell every pair apart,
// which shows it measures the shapes and not the box art. The pictures land in the temp folder.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game_fixture.h"
#include "scenes/game_scene.h"
#include "shop/box_manager.h"
#include "tests/platform/render_test_support.h"
#include "tests/temp_folder.h"

namespace lb::test {

namespace {

using Matrix = std::array<float, 9>;
constexpr Matrix kProtanopia{0.152286f, 1.052583f,  -0.204868f, 0.114503f, 0.786281f,
                             0.099216f, -0.003882f, -0.048116f, 1.051998f};
constexpr Matrix kDeuteranopia{0.367322f, 0.860646f,  -0.227968f, 0.280085f, 0.672501f,
                               0.047413f, -0.011820f, 0.042940f,  0.968881f};

float to_linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float to_srgb(float c) {
    c = std::clamp(c, 0.f, 1.f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

RgbaImage simulate(const RgbaImage& in, const Matrix& m) {
    RgbaImage out = in;
    for (size_t i = 0; i + 3 < in.pixels.size(); i += 4) {
        float r = to_linear(in.pixels[i] / 255.f), g = to_linear(in.pixels[i + 1] / 255.f),
              b = to_linear(in.pixels[i + 2] / 255.f);
        const float rgb[3] = {m[0] * r + m[1] * g + m[2] * b, m[3] * r + m[4] * g + m[5] * b,
                              m[6] * r + m[7] * g + m[8] * b};
        for (int k = 0; k < 3; ++k) out.pixels[i + k] = uint8_t(std::lround(to_srgb(rgb[k]) * 255));
    }
    return out;
}

float luma(const RgbaImage& img, int x, int y) {
    const uint8_t* p = &img.pixels[(size_t(y) * img.w + x) * 4];
    return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.f;
}

// What the shape changes of the picture inside the square where its badge sits: the picture
// drawn with the shapes against the same picture drawn without them.
struct Mask {
    int side = 0;
    std::vector<bool> on;
    int area() const { return int(std::count(on.begin(), on.end(), true)); }
};

Mask standout(const RgbaImage& with, const RgbaImage& without, Vec2 centre, int side) {
    const int x0 = int(centre.x) - side / 2, y0 = int(centre.y) - side / 2;
    Mask m{side, {}};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            m.on.push_back(std::fabs(luma(with, x0 + x, y0 + y) - luma(without, x0 + x, y0 + y)) > 0.22f);
    return m;
}

// Share of the larger shape that the two shapes do not have in common.
float difference(const Mask& a, const Mask& b) {
    int x = 0;
    for (size_t i = 0; i < a.on.size(); ++i) x += a.on[i] != b.on[i];
    return float(x) / float(std::max({a.area(), b.area(), 1}));
}

}  // namespace

class ColourBlind : public render_test::GlFixture {
protected:
    static constexpr int kW = 540, kH = 960;
    MemoryPreferenceStore prefs;
    TestServices services;  // goes before the engine
    std::unique_ptr<Engine> engine;

    RgbaImage draw_board() {
        EXPECT_TRUE(renderer_->finish_loading()) << renderer_->load_error();
        DrawList list;
        engine->build_draw_list(list);
        int target = renderer_->create_target(kW, kH);
        renderer_->bind_target(target);
        renderer_->draw(list);
        RgbaImage img = renderer_->read_pixels(0, 0, kW, kH);
        renderer_->bind_target(0);
        renderer_->destroy_target(target);
        return img;
    }
};

TEST_F(ColourBlind, EveryPairOfColoursStaysTellableByItsSymbol) {
    // The plain box, and the bear, the penguin and the panda, whose faces fill their boxes.
    for (int costume : {0, 8, 21, 36}) {
        SCOPED_TRACE("costume " + std::to_string(costume));
        engine = std::make_unique<Engine>(EngineDesc{.seed = 11, .screen_w = kW, .screen_h = kH, .prefs = &prefs});
        services.install(*engine);
        engine->step({}, 1 / 60.0);
        engine->scene().find("BoxManager")->get<BoxManager>()->SelectedBox = costume;
        engine->load_scene_now("GameScene");
        auto& gm = *engine->scene().find("GameManager")->get<GamePlayManager>();
        for (int i = 0; i < 600 && (gm.ready || gm.once); ++i) engine->step({}, 1 / 60.0);
        engine->scene().find("Truck")->get<TruckManager>()->core().run = false;
        engine->step({}, 1 / 60.0);

        // One open box of each colour, and where its badge is on the screen.
        Camera* cam = main_camera(engine->scene());
        std::array<Vec2, 5> at{};
        std::array<Sprite*, 5> shape{};
        for (auto& r : gm.BoxObj) {
            Box& b = *r->get<Box>();
            bool packed = false;
            for (auto* p : engine->scene().find_all_with_tag("Pack")) {
                Vec3 d = p->position() - r->position();
                packed |= d.x * d.x + d.y * d.y < 0.01f;
            }
            if (b.core().BoxIndex < 0 || b.core().CoinAppear || packed || shape[size_t(b.core().BoxIndex)]) continue;
            SceneObject* symbol = r->find_child("Symbol");
            ASSERT_NE(symbol, nullptr);
            shape[size_t(b.core().BoxIndex)] = symbol->get<Sprite>();
            at[size_t(b.core().BoxIndex)] = cam->world_to_screen(symbol->position(), kW, kH);
        }
        for (int c = 0; c < 5; ++c) ASSERT_TRUE(shape[size_t(c)]) << "no open box of colour " << c;
        const SceneObject* disc = gm.BoxObj[0]->find_child("SymbolDisc");
        ASSERT_NE(disc, nullptr);
        const int side = int(disc->get<Sprite>()->size.x * cam->pixels_per_unit(kW, kH));

        // The board with its shapes, and the same board with the shapes alone left out.
        auto draw_pair = [&] {
            std::pair<RgbaImage, RgbaImage> pictures;
            pictures.first = draw_board();
            std::array<bool, 5> was{};
            for (size_t c = 0; c < 5; ++c) was[c] = std::exchange(shape[c]->enabled, false);
            pictures.second = draw_board();
            for (size_t c = 0; c < 5; ++c) shape[c]->enabled = was[c];
            return pictures;
        };
        auto tellable_pairs = [&](const RgbaImage& with, const RgbaImage& without, const char* what, bool report) {
            std::array<Mask, 5> masks;
            for (int c = 0; c < 5; ++c) masks[size_t(c)] = standout(with, without, at[size_t(c)], side);
            int pairs = 0;
            for (int i = 0; i < 5; ++i)
                for (int j = i + 1; j < 5; ++j) {
                    float d = difference(masks[size_t(i)], masks[size_t(j)]);
                    bool tellable = d > 0.35f && masks[size_t(i)].area() > side * side / 20 &&
                                    masks[size_t(j)].area() > side * side / 20;
                    pairs += tellable;
                    if (report) {
                        EXPECT_TRUE(tellable) << what << ": colours " << i << " and " << j << " differ by " << d;
                    }
                }
            return pairs;
        };

        const TempFolder dir("lb_colour_blind");
        const auto board = draw_pair();
        struct Sim {
            const char* name;
            const Matrix& m;
        } sims[] = {{"protanopia", kProtanopia}, {"deuteranopia", kDeuteranopia}};
        for (const Sim& s : sims) {
            RgbaImage seen = simulate(board.first, s.m);
            write_png((dir / ("lb_board_" + std::to_string(costume) + "_" + s.name + ".png")).string(), seen);
            EXPECT_EQ(tellable_pairs(seen, simulate(board.second, s.m), s.name, true), 10);
        }

        shared(*engine).saved.ShowSymbols = 0;
        engine->step({}, 1 / 60.0);
        const auto plain = draw_pair();
        EXPECT_LT(tellable_pairs(simulate(plain.first, kProtanopia), simulate(plain.second, kProtanopia),
                                 "without symbols", false),
                  10)
            << "the measure sees the symbols, not the boxes";
        shared(*engine).saved.ShowSymbols = 1;
        engine.reset();
    }
}

}  // namespace lb::test
