// The preference file's figures: the very first start of the app on a fresh file (the first-run
// setup's writes, each one synced to the disk), a single save of the coin balance, and loading
// the file of a set-up game.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/app_session.h"
#include "app/service_choice.h"
#include "data/data_manager.h"
#include "engine/engine.h"
#include "platform/prefs/file_preference_store.h"

namespace {

namespace fs = std::filesystem;

lb::SessionDesc on(const std::string& prefs_path) {
    lb::SessionDesc desc;
    desc.prefs_path = prefs_path;
    lb::ServiceOptions options;
    options.ads = lb::ServiceOptions::Ads::Off;
    options.player_seed = 1;
    lb::choose_services(desc, options);
    return desc;
}

struct TempFile {
    fs::path dir = fs::temp_directory_path() / ("lb-prefs-bench-" + std::to_string(getpid()));
    TempFile() { fs::create_directories(dir); }
    ~TempFile() { fs::remove_all(dir); }
    std::string path() const { return (dir / "prefs.txt").string(); }
    void clear() const {
        for (const char* name : {"prefs.txt", "prefs.txt.bak"}) fs::remove(dir / name);
    }
};

// The whole app's start on a fresh preference file, against the same start in memory: the
// difference is what the first run's saves cost.
void BM_FirstStart(benchmark::State& state) {
    TempFile file;
    const bool on_file = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        file.clear();
        state.ResumeTiming();
        lb::AppSession session(on(on_file ? file.path() : std::string()));
        benchmark::DoNotOptimize(session.engine().prefs().get_int("first"));
    }
}
BENCHMARK(BM_FirstStart)->ArgName("on_file")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveTheCoinBalance(benchmark::State& state) {
    TempFile file;
    lb::AppSession session(on(file.path()));
    auto* dm = session.engine().scene().find("DataManager")->get<lb::DataManager>();
    for (auto _ : state) dm->ChangeCoins(1);
    if (session.engine().prefs().get_int("Coin") <= 0) state.SkipWithError("the balance was not saved");
}
BENCHMARK(BM_SaveTheCoinBalance)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LoadASetUpFile(benchmark::State& state) {
    TempFile file;
    { lb::AppSession set_up(on(file.path())); }
    for (auto _ : state) {
        lb::FilePreferenceStore store(file.path(), nullptr);
        benchmark::DoNotOptimize(store.get_int("Coin"));
    }
}
BENCHMARK(BM_LoadASetUpFile)->Unit(benchmark::kMicrosecond);

}  // namespace
