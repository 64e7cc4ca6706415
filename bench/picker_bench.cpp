// The colour picker's cost per frame while a finger is held on it, on the headless EGL context
// at phone resolution (1080x1920):
//   HeldFrameOnePixel: what the game does: the picker camera paints only the pixel under the
//                      finger into its target and that pixel is read back;
//   HeldFrameFullCopy: the picker camera paints the whole target, which is copied into a new
//                      image, and one pixel is taken from it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "platform/gl/renderer.h"
#include "platform/gl/renderer_offscreen.h"
#include "platform/headless/egl_context.h"
#include "scenes/game_setup.h"
#include "services/house_ad_client.h"
#include "services/on_device_game_services.h"
#include "shop/box_manager.h"
#include "shop/click_get_color.h"

namespace {

std::string asset_dir() {
    if (const char* dir = std::getenv("LB_ASSET_DIR"); dir && *dir) return dir;
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets").string();
}

struct PickerBench {
    std::unique_ptr<lb::EglContext> gl;
    std::unique_ptr<lb::Renderer> renderer;
    std::unique_ptr<lb::RendererOffscreen> offscreen;
    std::unique_ptr<lb::Engine> engine;
    // The on-device clients, as a shell would choose them; declared after the engine so they go first.
    std::unique_ptr<lb::OnDeviceGameServices> games;
    std::unique_ptr<lb::HouseAdClient> ads;
    lb::ClickGetColor* picker = nullptr;
    lb::Vec2 finger;

    bool open(benchmark::State& state) {
        std::string error;
        gl = lb::EglContext::create(64, 64, &error);
        if (gl) renderer = lb::Renderer::create(asset_dir(), &error);
        if (!renderer || !renderer->finish_loading()) {
            state.SkipWithError(error.empty() ? "the art did not load" : error.c_str());
            return false;
        }
        offscreen = std::make_unique<lb::RendererOffscreen>(*renderer);
        engine = std::make_unique<lb::Engine>(lb::EngineDesc{.seed = 1});
        engine->set_offscreen(offscreen.get());
        games = std::make_unique<lb::OnDeviceGameServices>(*engine);
        ads = std::make_unique<lb::HouseAdClient>(*engine);
        lb::install_game(*engine, lb::ServiceClients{.games = games.get(), .ads = ads.get(), .settings = {}});
        lb::InputFrame none;
        engine->step(none, 1.0 / 60);
        auto* shop = engine->scene().find("BoxManager")->get<lb::BoxManager>();
        shop->Shop->set_active(true);
        shop->ColorShop();
        engine->step(none, 1.0 / 60);
        engine->step(none, 1.0 / 60);
        picker = engine->scene().find("ColorTab")->get<lb::ClickGetColor>();
        const lb::Rect v = picker->view_rect();
        finger = {v.x + v.w * 0.3f, v.y + v.h * 0.4f};
        if (!picker->pick_at(finger)) {
            state.SkipWithError("the picker picked nothing");
            return false;
        }
        return true;
    }
    ~PickerBench() {
        engine.reset();  // the picker's target goes while the renderer is there
        offscreen.reset();
        renderer.reset();
    }
};

void BM_PickerHeldFrameOnePixel(benchmark::State& state) {
    PickerBench b;
    if (!b.open(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(b.picker->pick_at(b.finger));
}
BENCHMARK(BM_PickerHeldFrameOnePixel)->Unit(benchmark::kMicrosecond);

void BM_PickerHeldFrameFullCopy(benchmark::State& state) {
    PickerBench b;
    if (!b.open(state)) return;
    for (auto _ : state) {
        lb::ColorImage image = b.picker->full_read_back();
        benchmark::DoNotOptimize(image.at(int(b.finger.x), int(b.finger.y)));
    }
}
BENCHMARK(BM_PickerHeldFrameFullCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
