// The shells' figures: headless game seconds per wall second without drawing; one frame's CPU
// time (tick + building the draw list, then with the renderer's batching, then with the GL
// driver) of the real play scene mid-game; texture memory through the screens; and the time from
// start to the first presented headless frame, in-process and as a whole process.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "app/app_session.h"
#include "app/asset_dir.h"
#include "app/autoplay.h"
#include "app/headless_run.h"
#include "app/service_choice.h"
#include "app/input_script.h"
#include "engine/engine.h"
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
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// --- one busy frame: the real play scene mid-game ------------------------------------------

// A session as the shells make one, with the on-device clients and no kept log lines.
lb::SessionDesc on_device_quiet() {
    lb::SessionDesc desc;
    desc.keep_lines = false;
    lb::ServiceOptions options;
    options.player_seed = 1;
    lb::choose_services(desc, options);
    return desc;
}

// The game as the shells run it, with the bot playing: after the title and the first seconds of
// a game, each frame is a real play-scene frame (board, truck, packs, coins, HUD, effects); the
// bot keeps the games going, and a lost game is replayed, so the figure is an average over play.
struct PlayingApp {
    lb::AppSession session{on_device_quiet()};
    std::unique_ptr<lb::Autoplay> bot;
    lb::TouchTracker tracker;
    lb::DrawList list;
    PlayingApp() {
        lb::Engine& e = session.engine();
        e.audio().set_recording(false);
        bot = lb::make_autoplay(e, {.taps_per_second = 6, .miss_chance = 0, .seed = 7});
        while (e.current_scene() != "GameScene" || e.time().unscaled_clock < 20) step();
    }
    lb::Engine& engine() { return session.engine(); }
    void feed() { bot->feed(engine(), tracker); }
    void step() {
        feed();
        engine().step(tracker.take_frame(), kFrameBudget);
    }
};

void report_fraction(benchmark::State& state, double seconds) {
    state.counters["of_16.7ms_frame"] = seconds / double(state.iterations()) / kFrameBudget;
}

// The frame's own work: every tick of the scene and building its draw list (the bot's choice of
// a tap is outside the timing).
void BM_PlaySceneFrameTickAndDrawList(benchmark::State& state) {
    PlayingApp app;
    double spent = 0;
    size_t commands = 0;
    for (auto _ : state) {
        app.feed();
        auto t0 = std::chrono::steady_clock::now();
        app.engine().step(app.tracker.take_frame(), kFrameBudget);
        app.engine().build_draw_list(app.list);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        commands += app.list.commands.size();
        benchmark::DoNotOptimize(app.list.commands.data());
    }
    report_fraction(state, spent);
    state.counters["commands"] = double(commands) / double(state.iterations());
}
BENCHMARK(BM_PlaySceneFrameTickAndDrawList)->Unit(benchmark::kMicrosecond);

// The same frames with the renderer: our batching alone (no GL call), and everything up to the
// driver having the frame (the rasteriser's pixel work waited for outside the timing).
void BM_PlaySceneFrameWithRenderer(benchmark::State& state) {
    const bool with_gl = state.range(0) != 0;
    std::string error;
    auto gl = lb::EglContext::create(1080, 1920, &error);
    if (!gl) {
        state.SkipWithError(("no EGL: " + error).c_str());
        return;
    }
    auto renderer = lb::Renderer::create(lb::default_asset_dir(), &error);
    if (!renderer || !renderer->finish_loading()) {
        state.SkipWithError(("no renderer: " + (renderer ? renderer->load_error() : error)).c_str());
        return;
    }
    PlayingApp app;
    double spent = 0;
    for (auto _ : state) {
        app.feed();
        auto t0 = std::chrono::steady_clock::now();
        app.engine().step(app.tracker.take_frame(), kFrameBudget);
        app.engine().build_draw_list(app.list);
        if (with_gl)
            renderer->draw(app.list);
        else
            renderer->batch_only(app.list);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (with_gl) renderer->read_pixels(0, 0, 1, 1);  // let the rasteriser finish outside the timing
    }
    report_fraction(state, spent);
    state.counters["batches"] = double(renderer->last_frame_stats().batches);
}
BENCHMARK(BM_PlaySceneFrameWithRenderer)->ArgName("gl")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// --- texture memory through the screens ----------------------------------------------------

// The window's way of loading art (group pages streamed in while they are drawn, let go when
// idle), every frame drawn, through the intro, the title, the shop's three tabs, the title again
// and the bot's games. Reports the most texture memory held (atlas pages, glyph cache, render
// targets) on each screen, and the longest run of frames that lacked a picture whose page was on
// its way (the window holds those back). The loop runs several times faster than real time, so
// those frames are more than a 60 Hz window, whose reading thread has 16 ms a frame, would hold.
void BM_TextureMemoryThroughTheScreens(benchmark::State& state) {
    constexpr int kW = 540, kH = 960;  // the art does not depend on the screen; the rasteriser does
    std::string error;
    auto gl = lb::EglContext::create(kW, kH, &error);
    if (!gl) {
        state.SkipWithError(("no EGL: " + error).c_str());
        return;
    }
    lb::InputScript script;
    if (!lb::parse_input_script("at 7 tap-object ShopBtn\nat 8 tap-object CostumeTabBtn\n"
                                "at 10 tap-object ColorTabBtn\nat 11 tap-object ShopOffBtn\n",
                                script, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    constexpr double kMiB = 1024.0 * 1024.0;
    double title = 0, shop = 0, play = 0;
    int longest_wait = 0;
    for (auto _ : state) {
        auto renderer = lb::Renderer::create(lb::default_asset_dir(), &error, {.wait_for_pages = false});
        if (!renderer) {
            state.SkipWithError(("no renderer: " + error).c_str());
            return;
        }
        lb::SessionDesc desc = on_device_quiet();
        desc.screen_w = kW;
        desc.screen_h = kH;
        lb::AppSession session{std::move(desc)};
        lb::Engine& e = session.engine();
        e.audio().set_recording(false);
        lb::ScriptPlayer player(script);
        std::unique_ptr<lb::Autoplay> bot;
        lb::TouchTracker tracker;
        lb::DrawList list;
        int waiting_run = 0;
        while (e.time().unscaled_clock < 90) {
            const double clock = e.time().unscaled_clock;
            if (!player.feed(clock + kFrameBudget, e, tracker, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            if (!bot && clock > 12) bot = lb::make_autoplay(e, {.taps_per_second = 6, .miss_chance = 0.05, .seed = 5});
            if (bot) bot->feed(e, tracker);
            e.step(tracker.take_frame(), kFrameBudget);
            e.build_draw_list(list);
            renderer->draw(list);
            if (!renderer->load_error().empty()) {
                state.SkipWithError(renderer->load_error().c_str());
                return;
            }
            waiting_run = renderer->last_frame_stats().waiting > 0 ? waiting_run + 1 : 0;
            if (clock > 6.5) longest_wait = std::max(longest_wait, waiting_run);  // the intro's start shows the logo
            const double mib = double(renderer->texture_bytes()) / kMiB;
            double& on = e.current_scene() == "GameScene" ? play : clock > 7 && clock < 11.5 ? shop : title;
            on = std::max(on, mib);
        }
        renderer->read_pixels(0, 0, 1, 1);
    }
    state.counters["title_MiB"] = title;
    state.counters["shop_MiB"] = shop;
    state.counters["play_MiB"] = play;
    state.counters["longest_wait_frames"] = longest_wait;
}
BENCHMARK(BM_TextureMemoryThroughTheScreens)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- the longest frame ------------------------------------------------------------------

// From the first frame of a fresh app: the intro (the title music starts at 5.6 s), the menu, the
// bot's games and replays, two minutes of game time. Reports the longest single frame: the
// step alone (every tick, sequence, scene load) and the step with its draw list and renderer
// batching. Each iteration is a fresh app, as a player's start is.
void BM_LongestFrameFromStart(benchmark::State& state) {
    double longest_step = 0, longest_frame = 0;
    for (auto _ : state) {
        lb::AppSession session{on_device_quiet()};
        lb::Engine& e = session.engine();
        e.audio().set_recording(false);
        auto bot = lb::make_autoplay(e, {.taps_per_second = 6, .miss_chance = 0.02, .seed = 3});
        lb::TouchTracker tracker;
        lb::DrawList list;
        while (e.time().unscaled_clock < 120) {
            // A player's 5 s are 5 s of wall time, in which the sound worker is long done; this
            // loop runs far faster than that, so it lets the worker finish (outside the timing).
            if (e.time().unscaled_clock > 5)
                while (!e.audio().prepared()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            bot->feed(e, tracker);
            const auto t0 = std::chrono::steady_clock::now();
            e.step(tracker.take_frame(), kFrameBudget);
            const auto t1 = std::chrono::steady_clock::now();
            e.build_draw_list(list);
            const auto t2 = std::chrono::steady_clock::now();
            longest_step = std::max(longest_step, std::chrono::duration<double, std::milli>(t1 - t0).count());
            longest_frame = std::max(longest_frame, std::chrono::duration<double, std::milli>(t2 - t0).count());
        }
    }
    state.counters["longest_step_ms"] = longest_step;
    state.counters["longest_step_and_draw_list_ms"] = longest_frame;
}
BENCHMARK(BM_LongestFrameFromStart)->Unit(benchmark::kMillisecond)->Iterations(3);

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

// The whole program, from spawn to the moment it says its first frame is painted (the line
// "headless: first frame ..." of its log on standard output): exec, dynamic loading, EGL,
// the renderer and the first page of art, the game, one frame.
void BM_ProcessStartToFirstFrame(benchmark::State& state) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "loadingbay";
    if (ec || !std::filesystem::exists(exe)) {
        state.SkipWithError("the loadingbay program is not next to the benchmarks");
        return;
    }
    const std::string path = exe.string();
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const char* argv[] = {path.c_str(), "--headless", "--seconds", "0", "--log", "-", nullptr};
        const auto t0 = std::chrono::steady_clock::now();
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            state.SkipWithError("cannot start loadingbay");
            return;
        }
        std::string seen;
        char buf[4096];
        double at = -1;
        for (ssize_t n; at < 0 && (n = read(fds[0], buf, sizeof buf)) > 0;) {
            seen.append(buf, size_t(n));
            if (seen.find("headless: first frame") != std::string::npos)
                at = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        while (read(fds[0], buf, sizeof buf) > 0) {}
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (at < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("loadingbay --headless failed or never said it painted");
            return;
        }
        state.SetIterationTime(at);
    }
}
BENCHMARK(BM_ProcessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
