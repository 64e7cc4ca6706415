// What sharing and watching cost: the time from a tap on a row's play icon to the watched game's
// first frame (a second app made, its title frame, the play scene), a frame of watching (the
// replay's frame, the picture built and fitted to another screen), and a share taken by the
// board (played through and kept in SQLite).
//   lb_bench --benchmark_filter=Share
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/replay_watch.h"
#include "server/board_service.h"
#include "server/sqlite_board_store.h"

namespace {

const std::vector<uint8_t>& kept_game() {
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/replay/data/bot_game.lbr",
                         std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

lb::Replay kept_replay() {
    lb::Replay r;
    std::string error;
    if (!lb::decode_replay(kept_game(), r, error)) throw std::runtime_error(error);
    return r;
}

void ShareWatchStart(benchmark::State& state) {
    const lb::Replay replay = kept_replay();
    for (auto _ : state) {
        lb::ReplayWatch watch(replay, false);
        watch.step({}, 1.0 / 60, 1080, 1920);
        benchmark::DoNotOptimize(watch.engine().time().frame);
    }
}
BENCHMARK(ShareWatchStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void ShareWatchFrame(benchmark::State& state) {
    auto watch = std::make_unique<lb::ReplayWatch>(kept_replay(), false);
    lb::DrawList list;
    for (auto _ : state) {
        if (watch->played_through()) {  // a fresh watch of the same game, outside the timing
            state.PauseTiming();
            watch = std::make_unique<lb::ReplayWatch>(kept_replay(), false);
            state.ResumeTiming();
        }
        watch->step({}, 1.0 / 60, 720, 1600);
        watch->build_draw_list(list, 720, 1600);
        benchmark::DoNotOptimize(list.commands.size());
    }
}
BENCHMARK(ShareWatchFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void ShareTakenByTheBoard(benchmark::State& state) {
    const auto file = std::filesystem::temp_directory_path() / ("lb_share_bench_" + std::to_string(::getpid()) + ".db");
    {
        lb::server::SqliteBoardStore store(file.string());
        lb::server::ServerLimits limits;
        limits.share_per_second = limits.share_burst = 1e9;
        lb::server::BoardService service(store, limits);
        const std::string bytes(kept_game().begin(), kept_game().end());
        for (auto _ : state) {
            auto r = service.share_replay("127.0.0.1", bytes);
            if (r.status != lb::server::Status::Created) state.SkipWithError(r.error.c_str());
        }
        state.counters["replay_bytes"] = double(bytes.size());
    }
    for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + end);
}
BENCHMARK(ShareTakenByTheBoard)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
