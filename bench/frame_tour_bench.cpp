// The worst frame a player meets: a fresh app at the phone's size, through the intro, the title,
// the shop's three tabs, the ranking, the settings and the bot's games, every frame stepped, its
// draw list built and batched by the renderer (new glyphs rasterised and uploaded, the art
// streamed in as the window does). Reports the longest frame of all, the longest after the first
// second of each scene, and how many frames passed 4 ms and 8 ms: the game thread's CPU time, so
// the figures hold on a busy machine. With `glyph_thread` (the window's way) new glyphs are
// rasterised on the renderer's thread and a text shows from the frame its glyphs are there; the
// benchmark lets that thread finish after each frame, as a 60 Hz window gives it 16 ms, reports
// the longest it waited for it (wall time) and the most frames in a row that lacked a text (the
// window holds those back). Without it, in the frame, as before.
//   lb_bench --benchmark_filter=WorstFrame
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/asset_dir.h"
#include "app/autoplay.h"
#include "app/input_script.h"
#include "bench/phone_session.h"
#include "engine/engine.h"
#include "platform/gl/renderer.h"
#include "platform/headless/egl_context.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// The game thread's own CPU time: a frame's cost, whatever else the machine runs meanwhile.
double thread_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The screens in turn: the shop and its tabs, the ranking, the settings, then play.
constexpr const char* kTour =
    "at 7 tap-object ShopBtn\nat 8 tap-object CostumeTabBtn\nat 9 tap-object ColorTabBtn\n"
    "at 10 tap-object ShopOffBtn\nat 11 tap-object RankBtn\nat 13 back\n";

void BM_WorstFrameThroughTheScreens(benchmark::State& state) {
    const bool korean = state.range(0) != 0;
    const bool glyph_thread = state.range(1) != 0;
    constexpr int kW = lb::bench::kPhoneW, kH = lb::bench::kPhoneH;
    std::string error;
    auto gl = lb::EglContext::create(kW, kH, &error);
    if (!gl) return state.SkipWithError(("no EGL: " + error).c_str());
    lb::InputScript script;
    if (!lb::parse_input_script(kTour, script, error)) return state.SkipWithError(error.c_str());
    double worst = 0, worst_settled = 0;
    int over4 = 0, over8 = 0, longest_held = 0;
    double longest_glyph_wait = 0;
    std::string worst_where;
    for (auto _ : state) {
        auto renderer = lb::Renderer::create(lb::default_asset_dir(), &error,
                                             {.wait_for_pages = false, .glyphs_on_thread = glyph_thread});
        if (!renderer) return state.SkipWithError(("no renderer: " + error).c_str());
        lb::AppSession session{lb::bench::phone_session(korean)};
        lb::Engine& e = session.engine();
        e.audio().set_recording(false);
        lb::ScriptPlayer player(script);
        std::unique_ptr<lb::Autoplay> bot;
        lb::TouchTracker tracker;
        lb::DrawList list;
        std::string scene;
        double scene_since = 0;
        int held = 0;
        while (e.time().unscaled_clock < 60) {
            const double clock = e.time().unscaled_clock;
            // A player's seconds are wall seconds, in which the sound worker and the art's
            // reading thread are long done; this loop runs faster, so it lets them catch up.
            if (clock > 5)
                while (!e.audio().prepared()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (clock > 2 && !renderer->art_complete()) renderer->finish_loading();
            if (!player.feed(clock + kFrame, e, tracker, error)) return state.SkipWithError(error.c_str());
            if (!bot && clock > 14) bot = lb::make_autoplay(e, {.taps_per_second = 6, .miss_chance = 0.05, .seed = 5});
            if (bot) bot->feed(e, tracker);
            const double t0 = thread_ms();
            session.step(tracker.take_frame(), kFrame);
            const double t1 = thread_ms();
            session.build_draw_list(list);
            const double t2 = thread_ms();
            renderer->batch_only(list);
            const double t3 = thread_ms();
            const double ms = t3 - t0;
            const auto w0 = std::chrono::steady_clock::now();
            renderer->finish_glyphs();
            longest_glyph_wait =
                std::max(longest_glyph_wait,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count());
            held = renderer->last_frame_stats().texts_waiting > 0 ? held + 1 : 0;
            longest_held = std::max(longest_held, held);
            if (ms > 4 && std::getenv("LB_TOUR_VERBOSE"))
                std::fprintf(stderr, "%s %.3f: %.2f ms (step %.2f, list %.2f, batch %.2f)\n", e.current_scene().c_str(),
                             clock, ms, t1 - t0, t2 - t1, t3 - t2);
            if (e.current_scene() != scene) {
                scene = e.current_scene();
                scene_since = e.time().unscaled_clock;
            }
            over4 += ms > 4;
            over8 += ms > 8;
            if (ms > worst) {
                worst = ms;
                worst_where = scene + " at " + std::to_string(clock);
            }
            if (e.time().unscaled_clock - scene_since > 1) worst_settled = std::max(worst_settled, ms);
        }
    }
    state.counters["worst_ms"] = worst;
    state.counters["worst_after_1s_ms"] = worst_settled;
    state.counters["frames_over_4ms"] = double(over4) / double(state.iterations());
    state.counters["frames_over_8ms"] = double(over8) / double(state.iterations());
    state.counters["longest_glyph_wait_ms"] = longest_glyph_wait;
    state.counters["longest_text_held_frames"] = longest_held;
    state.SetLabel(worst_where);
}
BENCHMARK(BM_WorstFrameThroughTheScreens)
    ->ArgNames({"korean", "glyph_thread"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
