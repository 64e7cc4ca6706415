// The shells' figures: headless game seconds per wall second without drawing; one frame's CPU
// time (tick + building the draw list, and with the renderer's batching) of a busy scene of 100
// sprites and 20 text widgets; and the time from start to the first presented headless frame,
// in-process and as a whole process.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/asset_dir.h"
#include "app/headless_run.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "platform/gl/renderer.h"
#include "platform/headless/egl_context.h"

extern char** environ;

namespace {

// One headless run; a failure ends the benchmark with its message.
bool run_or_skip(benchmark::State& state, const lb::HeadlessOptions& o, lb::HeadlessReport& report) {
    std::ostringstream err;
    if (lb::run_headless(o, err, &report) == 0) return true;
    state.SkipWithError(err.str().c_str());
    return false;
}

constexpr double kFrameBudget = 1.0 / 60;  // seconds

// --- headless game seconds per wall second -------------------------------------------------

void BM_HeadlessNoDrawGameSecondsPerWallSecond(benchmark::State& state) {
    lb::HeadlessOptions o;
    o.draw = false;
    o.seconds = double(state.range(0));
    o.autoplay = state.range(1) != 0;  // idle on the title, or the bot playing game after game
    double game = 0;
    for (auto _ : state) {
        lb::HeadlessReport report;
        if (!run_or_skip(state, o, report)) return;
        game += report.game_seconds;
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(game, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessNoDrawGameSecondsPerWallSecond)
    ->ArgNames({"seconds", "autoplay"})
    ->Args({60, 0})
    ->Args({60, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// --- one busy frame ------------------------------------------------------------------------

class Drifter : public lb::ComponentOf<Drifter> {
public:
    float phase = 0;
    lb::Vec3 home;
    void tick() override {
        phase += engine().time().delta * 2;
        object().set_position(home + lb::Vec3{std::sin(phase), std::cos(phase * 0.7f), 0});
    }
};

class Counter : public lb::ComponentOf<Counter> {
public:
    int value = 0;
    void tick() override { object().get<lb::UIText>()->text = "Score " + std::to_string(value += 37); }
};

void build_busy_scene(lb::Scene& s) {
    auto& cam = s.create("Main Camera", nullptr, {0, 0, -10});
    cam.add<lb::Camera>();
    for (int i = 0; i < 100; ++i) {
        auto& o = s.create("Sprite" + std::to_string(i));
        o.add<lb::Sprite>(lb::SpriteDesc{.image = "box", .size = {1.2f, 1.2f}, .tint = {1, 0.5f, 0.2f, 1}, .order = i % 7});
        auto& d = o.add<Drifter>();
        d.home = {float(i % 10) - 4.5f, float(i / 10) - 4.5f, 0};
        d.phase = float(i);
    }
    auto& canvas = s.create("Canvas");
    canvas.add<lb::Canvas>().camera = &cam;
    for (int i = 0; i < 20; ++i) {
        auto& t = s.create("Text" + std::to_string(i), &canvas, {0, 900.f - 90.f * float(i), 0});
        t.add<lb::UIRect>(lb::Vec2{900, 80});
        t.add<lb::UIText>("Score 0", 56);
        t.add<Counter>();
    }
}

struct BusyApp {
    lb::Engine engine{lb::EngineDesc{}};
    lb::DrawList list;
    BusyApp() {
        engine.register_scene("Busy", build_busy_scene);
        engine.load_scene_now("Busy");
        engine.step({}, kFrameBudget);  // the scene starts
    }
};

void report_fraction(benchmark::State& state, double seconds) {
    state.counters["of_16.7ms_frame"] = seconds / double(state.iterations()) / kFrameBudget;
}

void BM_BusyFrameTickAndDrawList(benchmark::State& state) {
    BusyApp app;
    double spent = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        app.engine.step({}, kFrameBudget);
        app.engine.build_draw_list(app.list);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(app.list.commands.data());
    }
    report_fraction(state, spent);
    state.counters["commands"] = double(app.list.commands.size());
}
BENCHMARK(BM_BusyFrameTickAndDrawList)->Unit(benchmark::kMicrosecond);

// The same frame painted by the renderer into the EGL screen: its batching is CPU work, but on
// Mesa's software rasteriser part of the pixel work lands here too, so read it as an upper bound.
void BM_BusyFrameWithRendererDraw(benchmark::State& state) {
    std::string error;
    auto gl = lb::EglContext::create(1080, 1920, &error);
    if (!gl) {
        state.SkipWithError(("no EGL: " + error).c_str());
        return;
    }
    auto renderer = lb::Renderer::create(lb::default_asset_dir(), &error);
    if (!renderer) {
        state.SkipWithError(("no renderer: " + error).c_str());
        return;
    }
    BusyApp app;
    double spent = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        app.engine.step({}, kFrameBudget);
        app.engine.build_draw_list(app.list);
        renderer->draw(app.list);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        renderer->read_pixels(0, 0, 1, 1);  // let the rasteriser finish outside the timing
        state.ResumeTiming();
    }
    report_fraction(state, spent);
    state.counters["batches"] = double(renderer->last_frame_stats().batches);
}
BENCHMARK(BM_BusyFrameWithRendererDraw)->Unit(benchmark::kMicrosecond);

// --- start to the first presented frame ----------------------------------------------------

// In-process: EGL context, renderer and atlas, the game installed, one frame stepped, painted
// and read back.
void BM_StartToFirstPresentedFrame(benchmark::State& state) {
    lb::HeadlessOptions o;
    o.seconds = 0;
    for (auto _ : state) {
        lb::HeadlessReport report;
        if (!run_or_skip(state, o, report)) return;
        state.SetIterationTime(report.first_frame_seconds);
    }
}
BENCHMARK(BM_StartToFirstPresentedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The whole program, `loadingbay --headless --seconds 0`, from spawn to exit (the first frame
// is its only frame, so this bounds start-to-first-frame from above, teardown included).
void BM_ProcessStartToExitAfterFirstFrame(benchmark::State& state) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "loadingbay";
    if (ec || !std::filesystem::exists(exe)) {
        state.SkipWithError("the loadingbay program is not next to the benchmarks");
        return;
    }
    const std::string path = exe.string();
    for (auto _ : state) {
        const char* argv[] = {path.c_str(), "--headless", "--seconds", "0", nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("cannot start loadingbay");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("loadingbay --headless failed");
            return;
        }
    }
}
BENCHMARK(BM_ProcessStartToExitAfterFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
