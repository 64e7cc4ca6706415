#include "app/desktop_run.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <random>

#include "app/app_session.h"
#include "data/shared_values.h"
#include "app/file_replay_store.h"
#include "app/asset_dir.h"
#include "app/service_choice.h"
#include "app/save_watch.h"
#include "app/system_language.h"
#include "engine/draw_list.h"
#include "gamekit/kit.h"
#include "gamekit/texts.h"
#include "platform/gl/renderer.h"
#include "platform/gl/renderer_offscreen.h"
#include "platform/prefs/prefs_path.h"
#include "platform/sdl2/sdl_audio.h"
#include "platform/sdl2/sdl_input.h"
#include "platform/sdl2/sdl_window.h"

namespace lb {

namespace {

constexpr double kMinFrameSeconds = 1.0 / 240;
constexpr int kMaxHeldFrames = 8;  // frames in a row not shown while art streams in

// A message box over the window in the player's language, with the store's own line under it.
void tell_save_problem(Engine& engine, SDL_Window* window, const std::string& why) {
    const bool ko = game::korean(engine);
    const std::string title(ko ? game::texts::kCannotSave.ko : game::texts::kCannotSave.en);
    const std::string text =
        std::string(ko ? game::texts::kCannotSaveWhy.ko : game::texts::kCannotSaveWhy.en) + "\n\n" + why;
    engine.log().line("desktop: told the player: " + why);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), window) != 0)
        std::cerr << "loadingbay: " << why << '\n';
}

// A 9:16 window about 85% of the display's usable height (540 x 960 points if SDL cannot say).
// The video subsystem stays up for the window (SDL counts its users; SDL_Quit takes it down):
// taking it down here would make the window connect to the display a second time.
WindowDesc portrait_window() {
    WindowDesc desc;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return desc;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        int h = std::max(320, usable.h * 85 / 100);
        int w = h * 9 / 16;
        if (w > usable.w) {
            w = std::max(180, usable.w * 85 / 100);
            h = w * 16 / 9;
        }
        desc.width = w;
        desc.height = h;
    }
    return desc;
}

}  // namespace

static int refuse_replay(const std::string& path, const std::string& why, int code) {
    std::cerr << "loadingbay: cannot play " << path << ": " << why << '\n';
    return code;
}

int run_desktop(const DesktopOptions& options) {
    // A replay is read and checked before anything else: a refused one opens no window.
    Replay replay;
    const bool playing_back = !options.replay_path.empty();
    if (playing_back) {
        std::vector<uint8_t> bytes;
        std::string why;
        if (!read_replay_file(options.replay_path, bytes, ReplayLimits{}.max_bytes, why) ||
            !decode_replay(bytes, replay, why))
            return refuse_replay(options.replay_path, why, 2);
        const std::string mismatch = replay_rules_mismatch(replay.start);
        if (!mismatch.empty()) return refuse_replay(options.replay_path, mismatch, 3);
    }

    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    int exit_code = 0;
    // Touches are touches and clicks are clicks: no synthesised copies of either.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::cerr << "loadingbay: SDL: " << SDL_GetError() << '\n';
        return 1;
    }

    std::string error;
    auto window = SdlWindow::create(portrait_window(), &error);
    if (!window) {
        std::cerr << "loadingbay: cannot open the window: " << error << '\n';
        SDL_Quit();
        return 1;
    }
    const std::string assets = options.asset_dir.empty() ? default_asset_dir() : options.asset_dir;
    // Pages loaded on demand stream in; a frame that still lacks one of its pictures is held back.
    auto renderer = Renderer::create(assets, &error, RendererDesc{.wait_for_pages = false});
    if (!renderer) {
        std::cerr << "loadingbay: cannot start the renderer with assets from " << assets << ": " << error << '\n';
        window.reset();
        SDL_Quit();
        return 1;
    }

    RendererOffscreen offscreen(*renderer);  // outlives the session, whose picker uses it
    int dw = 0, dh = 0;
    window->drawable_size(dw, dh);
    SessionDesc desc;
    desc.seed = std::random_device{}();
    desc.screen_w = std::max(dw, 1);
    desc.screen_h = std::max(dh, 1);
    desc.prefs_path = options.prefs_path.empty() ? default_prefs_path() : options.prefs_path;
    desc.language = options.language.empty() ? desktop_system_language() : options.language;
    desc.keep_lines = false;
    desc.log_sink = [](const std::string& line) { std::cerr << line << '\n'; };
    const bool prefs_in_memory = desc.prefs_path.empty();
    Engine* session_engine = nullptr;
    // The player is told once when the progress cannot be saved; the game goes on in memory.
    // A game that cannot be kept is in the log already (the session says it): the terminal too.
    SaveWatch save_watch([&](const std::string& why) { tell_save_problem(*session_engine, window->window(), why); },
                         [](const std::string& why) { std::cerr << "loadingbay: " << why << '\n'; });
    if (!prefs_in_memory)
        desc.make_store = [&, path = desc.prefs_path](Log& log) {
            auto store = std::make_unique<FilePreferenceStore>(path, &log);
            save_watch.store = store.get();
            return store;
        };
    if (playing_back) {  // the recorded screen in the viewer's language, and the player's store left alone
        desc.screen_w = replay.start.screen_w;
        desc.screen_h = replay.start.screen_h;
        desc.prefs_path.clear();
        desc.make_store = nullptr;
        desc.record_games = false;
    }
    desc.hold_sound_worker = true;  // the sounds are made once the first frame is up
    ServiceOptions services = options.services;
    services.copy_to_clipboard = [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; };
    choose_services(desc, services);
    auto session = std::make_unique<AppSession>(std::move(desc));
    Engine& engine = session->engine();
    session_engine = &engine;
    if (!playing_back) save_watch.replays = &session->replays();
    engine.audio().set_recording(false);
    engine.set_offscreen(&offscreen);
    if (playing_back) session->play_back(std::move(replay));
    bool score_told = false;
    if (prefs_in_memory) engine.log().line("desktop: no per-user folder; preferences are kept in memory only");
    engine.log().line("desktop: " + window->describe());

    // The sound device is opened, and the sounds made, once the first frame is up: probing the
    // device takes a while, making the sounds longer, and the intro is silent for its first seconds.
    SdlAudio audio;  // goes before the session, whose mixer it pulls
    bool first_frame = true;
    int held_frames = 0;  // drawn in a row without being shown, each lacking a picture

    TouchTracker tracker;
    SdlInput input(tracker);
    DrawList frame;
    bool in_front = true;
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticks_per_second = double(SDL_GetPerformanceFrequency());
    bool running = true;
    while (running && !engine.quit_requested()) {
        const WindowSizes sizes = SdlInput::sizes_of(*window);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            input.handle(e, sizes);
            if (e.type == SDL_WINDOWEVENT) {
                const auto we = e.window.event;
                const bool leaves = we == SDL_WINDOWEVENT_FOCUS_LOST || we == SDL_WINDOWEVENT_MINIMIZED;
                const bool returns = we == SDL_WINDOWEVENT_FOCUS_GAINED || we == SDL_WINDOWEVENT_RESTORED;
                if (leaves && in_front) {
                    in_front = false;
                    session->sent_away();
                } else if (returns) {
                    in_front = true;
                }
            }
        }
        window->drawable_size(dw, dh);
        if (dw > 0 && dh > 0) session->resized(dw, dh);

        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = double(now - last) / ticks_per_second;  // the engine clamps a stall
        last = now;
        session->step(tracker.take_frame(), dt);
        save_watch.check();
        if (session->playback_done() && !score_told) {
            std::cout << "final score " << shared(engine).play.score << std::endl;
            score_told = true;
        }

        const bool minimised = (SDL_GetWindowFlags(window->window()) & SDL_WINDOW_MINIMIZED) != 0;
        if (minimised || dw <= 0 || dh <= 0) {
            SDL_WaitEventTimeout(nullptr, 50);  // nothing to show: do not spin
            continue;
        }
        session->build_draw_list(frame);
        renderer->draw(frame);
        // A picture whose page is on its way would be missing from this frame: the last frame
        // stays on the screen instead, for the frame or two the page takes (never for long, so a
        // slow disk cannot freeze the window).
        if (renderer->last_frame_stats().waiting == 0 || first_frame || held_frames >= kMaxHeldFrames) {
            window->swap();
            held_frames = 0;
        } else {
            ++held_frames;
        }
        if (!renderer->load_error().empty()) {
            std::cerr << "loadingbay: cannot load the art: " << renderer->load_error() << '\n';
            exit_code = 1;
            break;
        }
        if (first_frame) {
            first_frame = false;
            renderer->read_pixels(0, 0, 1, 1);  // waits for the painting: presented, not just queued
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            engine.log().line("desktop: first frame presented after " + std::to_string(std::lround(ms)) + " ms");
            if (options.first_frame_only) break;
            engine.audio().start_preparing();
            if (!audio.open(engine.audio().mixer())) engine.log().line("desktop: no sound (" + audio.error() + ")");
        }
        // Without vsync (some drivers, a virtual display) swap returns at once; keep the
        // loop from burning a core on frames nobody can see.
        const double spent = double(SDL_GetPerformanceCounter() - now) / ticks_per_second;
        if (spent < kMinFrameSeconds) SDL_Delay(Uint32((kMinFrameSeconds - spent) * 1000));
    }

    audio.close();
    session.reset();
    renderer.reset();
    window.reset();
    SDL_Quit();
    return exit_code;
}

}  // namespace lb
