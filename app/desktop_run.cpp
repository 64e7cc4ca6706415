#include "app/desktop_run.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <random>

#include "app/app_paused.h"
#include "app/app_session.h"
#include "app/asset_dir.h"
#include "app/system_language.h"
#include "engine/draw_list.h"
#include "platform/gl/renderer.h"
#include "platform/gl/renderer_offscreen.h"
#include "platform/prefs/prefs_path.h"
#include "platform/sdl2/sdl_audio.h"
#include "platform/sdl2/sdl_input.h"
#include "platform/sdl2/sdl_window.h"

namespace lb {

namespace {

constexpr double kMinFrameSeconds = 1.0 / 240;

// A 9:16 window about 85% of the display's usable height (540 x 960 points if SDL cannot say).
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
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return desc;
}

}  // namespace

int run_desktop(const DesktopOptions& options) {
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
    auto renderer = Renderer::create(assets, &error);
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
    auto session = std::make_unique<AppSession>(std::move(desc));
    Engine& engine = session->engine();
    engine.audio().set_recording(false);
    engine.set_offscreen(&offscreen);
    if (prefs_in_memory) engine.log().line("desktop: no per-user folder; preferences are kept in memory only");
    engine.log().line("desktop: " + window->describe());

    SdlAudio audio;  // goes before the session, whose mixer it pulls
    if (!audio.open(engine.audio().mixer())) engine.log().line("desktop: no sound (" + audio.error() + ")");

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
                    on_app_paused(engine);
                } else if (returns) {
                    in_front = true;
                }
            }
        }
        window->drawable_size(dw, dh);
        if (dw > 0 && dh > 0) engine.set_screen_size(dw, dh);

        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = double(now - last) / ticks_per_second;  // the engine clamps a stall
        last = now;
        engine.step(tracker.take_frame(), dt);

        const bool minimised = (SDL_GetWindowFlags(window->window()) & SDL_WINDOW_MINIMIZED) != 0;
        if (minimised || dw <= 0 || dh <= 0) {
            SDL_WaitEventTimeout(nullptr, 50);  // nothing to show: do not spin
            continue;
        }
        engine.build_draw_list(frame);
        renderer->draw(frame);
        window->swap();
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
    return 0;
}

}  // namespace lb
