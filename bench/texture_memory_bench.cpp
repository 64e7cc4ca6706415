// Texture memory screen by screen at the phone's size (1080 x 1920): a fresh app, every frame
// batched (all but the painting) with the window's way of loading art (group pages streamed in while drawn, let go when
// idle), through the intro, the title, the shop's three tabs, the ranking, both how-to pages,
// play, the pause panel, extreme mode and the results. For each screen it reports the most
// texture memory held while it was shown (atlas pages, glyph cache, render targets), in MiB, and
// prints what that peak was made of to standard error.
//   lb_bench --benchmark_filter=TextureMemoryByScreen
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "app/asset_dir.h"
#include "app/autoplay.h"
#include "app/input_script.h"
#include "bench/phone_session.h"
#include "engine/engine.h"
#include "frontend/game_settings.h"
#include "gamekit/howto_manager.h"
#include "gameplay/game_play_manager.h"
#include "platform/gl/renderer.h"
#include "platform/gl/renderer_offscreen.h"
#include "platform/headless/egl_context.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kMiB = 1024.0 * 1024.0;

// The menus by taps, on the game clock; the rest (how-to, play, pause) by the tour below.
constexpr const char* kMenus =
    "at 7 tap-object ShopBtn\nat 9.5 tap-object CostumeTabBtn\nat 12 tap-object ColorTabBtn\n"
    "at 14.5 tap-object ShopOffBtn\nat 16 tap-object RankBtn\nat 19 back\n";

struct Peak {
    double from = -1;  // the game clock when the screen was first shown
    size_t bytes = 0;
    std::string parts;
};

void BM_TextureMemoryByScreen(benchmark::State& state) {
    const bool korean = state.range(0) != 0;
    constexpr int kW = lb::bench::kPhoneW, kH = lb::bench::kPhoneH;
    std::string error;
    auto gl = lb::EglContext::create(kW, kH, &error);
    if (!gl) return state.SkipWithError(("no EGL: " + error).c_str());
    lb::InputScript script;
    if (!lb::parse_input_script(kMenus, script, error)) return state.SkipWithError(error.c_str());
    std::map<std::string, Peak> peaks;
    std::vector<std::string> order;
    for (auto _ : state) {
        auto renderer = lb::Renderer::create(lb::default_asset_dir(), &error, {.wait_for_pages = false});
        if (!renderer) return state.SkipWithError(("no renderer: " + error).c_str());
        lb::RendererOffscreen offscreen(*renderer);  // the colour picker's target
        lb::AppSession session{lb::bench::phone_session(korean)};
        lb::Engine& e = session.engine();
        e.set_offscreen(&offscreen);
        e.audio().set_recording(false);
        lb::ScriptPlayer player(script);
        std::unique_ptr<lb::Autoplay> bot;
        lb::TouchTracker tracker;
        lb::DrawList list;
        bool played = false, paused = false, over = false;
        double over_at = 0;
        while (e.time().unscaled_clock < 400) {
            const double clock = e.time().unscaled_clock;
            if (!player.feed(clock + kFrame, e, tracker, error)) return state.SkipWithError(error.c_str());
            std::string screen = clock < 6.5 ? "intro" : "title";
            if (clock >= 7 && clock < 9.5) screen = "shop, items";
            if (clock >= 9.5 && clock < 12) screen = "shop, costumes";
            if (clock >= 12 && clock < 14.5) screen = "shop, colours";
            if (clock >= 16 && clock < 19) screen = "ranking";
            if (e.current_scene() == "Title" && clock >= 20 && clock < 24) {
                auto* howto = lb::find_howto(e.scene());
                if (clock < 20 + kFrame) howto->ShowHowto();
                if (clock >= 22 && clock < 22 + kFrame) korean ? howto->NextBtnKor() : howto->NextBtnEng();
                screen = clock < 22 ? "how-to 1" : "how-to 2";
            }
            if (e.current_scene() == "Title" && clock >= 24 && !played) {
                lb::find_howto(e.scene())->AllactiveFalse();
                e.load_scene("GameScene");
                played = true;
            }
            if (e.current_scene() == "GameScene") {
                auto& gm = *e.scene().find("GameManager")->get<lb::GamePlayManager>();
                if (!bot) bot = lb::make_autoplay(e, {.taps_per_second = 6, .miss_chance = 0, .seed = 5});
                screen = gm.core().extreme.playEx ? "extreme" : "play";
                // The pause panel once, a few seconds into play.
                if (!paused && !gm.ready && !gm.once && clock > 32) {
                    lb::find_settings(e.scene())->SettingStart();
                    paused = true;
                    over_at = clock + 2;
                }
                if (paused && over_at > 0 && clock < over_at) screen = "pause";
                if (paused && over_at > 0 && clock >= over_at) {
                    lb::find_settings(e.scene())->SettingEnd();
                    over_at = 0;
                }
                // The game ends after its first extreme episode (or earlier, if the bot loses).
                if (!over && (gm.gameover || !e.events().of_type("extreme_end").empty())) {
                    gm.gameover = true;
                    over = true;
                    over_at = clock;
                }
                if (over) {
                    screen = "results";
                    bot.reset();
                    if (clock > over_at + 6) break;
                }
            }
            if (bot && screen != "pause") bot->feed(e, tracker);
            session.step(tracker.take_frame(), kFrame);
            session.build_draw_list(list);
            renderer->batch_only(list);  // every texture a frame needs, without the painting
            // A 60 Hz window's reading and rasterising threads keep up with the screens; this
            // loop runs faster than that, so it lets them.
            renderer->finish_loading();
            if (!renderer->load_error().empty()) return state.SkipWithError(renderer->load_error().c_str());
            if (!peaks.count(screen)) order.push_back(screen);
            Peak& p = peaks[screen];
            if (p.from < 0) p.from = clock;
            if (renderer->texture_bytes() > p.bytes) {
                p.bytes = renderer->texture_bytes();
                p.parts.clear();
                for (const lb::TextureUse& t : renderer->textures())
                    p.parts += "  " + t.what + " " + std::to_string(t.w) + "x" + std::to_string(t.h) + " " + t.format +
                               " " + std::to_string(double(t.bytes) / kMiB).substr(0, 5) + "\n";
            }
        }
        e.set_offscreen(nullptr);
    }
    size_t worst = 0;
    for (const std::string& screen : order) {
        const Peak& p = peaks[screen];
        std::fprintf(stderr, "%s %s (from %.1f s): %.2f MiB\n%s", korean ? "Korean" : "English", screen.c_str(), p.from,
                     double(p.bytes) / kMiB, p.parts.c_str());
        std::string name = screen;
        for (char& c : name)
            if (c == ' ' || c == ',' || c == '-') c = '_';
        state.counters[name + "_MiB"] = double(p.bytes) / kMiB;
        worst = std::max(worst, p.bytes);
    }
    state.counters["worst_MiB"] = double(worst) / kMiB;
}
BENCHMARK(BM_TextureMemoryByScreen)->ArgName("korean")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
