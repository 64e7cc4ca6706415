// The preference file's figures: the very first start of the app on a fresh file (the first-run
// setup's writes, each one synced to the disk), a single save of the coin balance, and loading
// the file of a set-up game.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "data/data_manager.h"
#include "engine/engine.h"
#include "platform/prefs/file_preference_store.h"
#include "scenes/game_setup.h"

namespace {

namespace fs = std::filesystem;

struct TempFile {
    fs::path dir = fs::temp_directory_path() / ("lb-prefs-bench-" + std::to_string(getpid()));
    TempFile() { fs::create_directories(dir); }
    ~TempFile() { fs::remove_all(dir); }
    std::string path() const { return (dir / "prefs.txt").string(); }
    void clear() const {
        for (const char* name : {"prefs.txt", "prefs.txt.bak"}) fs::remove(dir / name);
    }
};

void BM_FirstStartOnAFreshFile(benchmark::State& state) {
    TempFile file;
    for (auto _ : state) {
        state.PauseTiming();
        file.clear();
        state.ResumeTiming();
        lb::Log log;
        lb::FilePreferenceStore store(file.path(), &log);
        lb::Engine engine(lb::EngineDesc{.seed = 1, .prefs = &store});
        lb::install_game(engine);
        if (store.failed_saves() != 0) state.SkipWithError(store.last_failure().c_str());
    }
}
BENCHMARK(BM_FirstStartOnAFreshFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveTheCoinBalance(benchmark::State& state) {
    TempFile file;
    lb::Log log;
    lb::FilePreferenceStore store(file.path(), &log);
    lb::Engine engine(lb::EngineDesc{.seed = 1, .prefs = &store});
    lb::install_game(engine);
    auto* dm = engine.scene().find("DataManager")->get<lb::DataManager>();
    for (auto _ : state) {
        dm->ChangeCoins(1);
        if (store.failed_saves() != 0) state.SkipWithError(store.last_failure().c_str());
    }
}
BENCHMARK(BM_SaveTheCoinBalance)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LoadASetUpFile(benchmark::State& state) {
    TempFile file;
    {
        lb::Log log;
        lb::FilePreferenceStore store(file.path(), &log);
        lb::Engine engine(lb::EngineDesc{.seed = 1, .prefs = &store});
        lb::install_game(engine);
    }
    for (auto _ : state) {
        lb::FilePreferenceStore store(file.path(), nullptr);
        benchmark::DoNotOptimize(store.get_int("Coin"));
    }
}
BENCHMARK(BM_LoadASetUpFile)->Unit(benchmark::kMicrosecond);

}  // namespace
