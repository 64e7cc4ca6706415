// The on-device services' figures: one score report on the real file store (into the outbox and
// on to the board, each one batch write), the same keys written one at a time for comparison,
// and reading a full board back for the leaderboard screen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/engine.h"
#include "platform/prefs/file_preference_store.h"
#include "services/device_leaderboard.h"
#include "services/on_device_game_services.h"
#include "services/store_text.h"

namespace {

namespace fs = std::filesystem;

struct TempFile {
    fs::path dir = fs::temp_directory_path() / ("lb-bench-" + std::to_string(std::random_device{}()));
    TempFile() { fs::create_directories(dir); }
    ~TempFile() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string path() const { return (dir / "prefs.txt").string(); }
};

// A report as the results screen makes it: queued, delivered, the outbox slot released.
void BM_ReportOnTheFileStore(benchmark::State& state) {
    TempFile file;
    lb::FilePreferenceStore store(file.path(), nullptr);
    lb::Engine engine(lb::EngineDesc{.prefs = &store});
    lb::OnDeviceGameServices client(engine, {.id_seed = 1, .today = [] { return 20261224; }});
    client.activate();
    client.sign_in({});
    int64_t score = 0;
    for (auto _ : state) client.report_score(++score, "board", {});
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReportOnTheFileStore)->Unit(benchmark::kMillisecond);

// The keys of one outbox report written one set_int at a time: what the batch saves.
void BM_SameKeysOneByOne(benchmark::State& state) {
    TempFile file;
    lb::FilePreferenceStore store(file.path(), nullptr);
    lb::PrefBatch batch;
    lb::put_text(batch, "Outbox.0.board", "loadingbay.rankingboard");
    lb::put_text(batch, "Outbox.0.player", "0123456789abcdef");
    lb::put_int64(batch, "Outbox.0.score", 1);
    batch["Outbox.0.seq"] = 1;
    batch["Outbox.0.date"] = 20261224;
    batch["Outbox.0.used"] = 1;
    int32_t n = 0;
    for (auto _ : state) {
        ++n;
        for (auto& [key, value] : batch) store.set_int(key, std::get<int32_t>(value) ^ n);
    }
    state.counters["keys"] = double(batch.size());
}
BENCHMARK(BM_SameKeysOneByOne)->Unit(benchmark::kMillisecond);

// The screen's two reads of a board of DeviceLeaderboard::kRows rows.
void BM_ReadAFullBoard(benchmark::State& state) {
    lb::MemoryPreferenceStore store;
    lb::DeviceLeaderboard board(store);
    for (int i = 0; i < lb::DeviceLeaderboard::kRows; ++i) {
        lb::PrefBatch batch;
        board.add_into(batch, {"board", "player" + std::to_string(i % 3), 1000 + i, 20261224, i});
        store.set_many(batch);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(board.top("board", 10));
        benchmark::DoNotOptimize(board.around("board", "player1", 3));
    }
}
BENCHMARK(BM_ReadAFullBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
