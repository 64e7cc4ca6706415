// Extreme mode's figures: numbering the board afresh (the shuffle and every box's new colour and
// number, as each episode's start and the bomb do), and the bot playing through episodes in the
// real play scene without drawing (frames per wall second while most of the time is extreme).
#include <benchmark/benchmark.h>

#include "app/autoplay.h"
#include "engine/engine.h"
#include "gameplay/extreme_manager.h"
#include "scenes/game_setup.h"
#include "services/house_ad_client.h"
#include "services/on_device_game_services.h"

namespace {

// A fresh app on a memory store with the on-device service clients, left on the title.
struct Game {
    lb::MemoryPreferenceStore prefs;
    std::unique_ptr<lb::Engine> e;
    std::unique_ptr<lb::OnDeviceGameServices> games;  // dropped before the engine
    std::unique_ptr<lb::HouseAdClient> ads;
    explicit Game(uint64_t seed) {
        e = std::make_unique<lb::Engine>(lb::EngineDesc{.seed = seed, .prefs = &prefs, .system_language = "English"});
        games = std::make_unique<lb::OnDeviceGameServices>(
            *e, lb::OnDeviceServicesSettings{.id_seed = 7, .today = [] { return 20261224; }});
        ads = std::make_unique<lb::HouseAdClient>(*e, lb::HouseAdSettings{});
        lb::install_game(*e, lb::ServiceClients{.games = games.get(), .ads = ads.get(), .settings = {}});
    }
    ~Game() {
        ads.reset();
        games.reset();
    }
};

void BM_ExtremeBoardNumbering(benchmark::State& state) {
    Game g(3);
    lb::Engine* e = g.e.get();
    e->step({}, 1.0 / 60);
    e->load_scene_now("GameScene");
    e->step({}, 1.0 / 60);
    auto& em = *e->scene().find("ExtremeM")->get<lb::ExtremeManager>();
    for (auto _ : state) {
        em.SetIdle();
        em.ShuffleArray();
        em.IdleSetting();
        benchmark::DoNotOptimize(em.core().MaxCount);
    }
    state.counters["boxes"] = double(em.ExtremeBox.size());
}
BENCHMARK(BM_ExtremeBoardNumbering)->Unit(benchmark::kMicrosecond);

// The bot from the title through 150 game seconds: past the first trigger, one episode after
// another.
void BM_BotThroughExtremeEpisodes(benchmark::State& state) {
    long long frames = 0;
    size_t episodes = 0;
    for (auto _ : state) {
        Game g(1);
        lb::Engine& e = *g.e;
        auto bot = lb::make_autoplay(e, lb::AutoplayOptions{});
        lb::TouchTracker touches;
        for (int f = 0; f < 60 * 150; ++f) {
            bot->feed(e, touches);
            e.step(touches.take_frame(), 1.0 / 60);
        }
        frames += 60 * 150;
        episodes = e.events().of_type("extreme_end").size();
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["episodes"] = double(episodes);
}
BENCHMARK(BM_BotThroughExtremeEpisodes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
