// The leaderboard's figures: replays verified a second on one core (a 3-minute game), the
// replay's size per minute of play, and reads of the top 100 and of the rows around a player
// on a board of one million players, in SQLite and in Redis (a redis-server of its own).
//   lb_bench --benchmark_filter=Board
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/app_session.h"
#include "app/service_choice.h"
#include "app/autoplay.h"
#include "replay/replay_player.h"
#include "server/redis_board_store.h"
#include "server/sqlite_board_store.h"
#include "tests/server/redis_fixture.h"

namespace {

// A bot that plays well for three minutes and then taps a wrong box: one game of about 3 min.
const lb::Replay& three_minute_game() {
    // Played once, on the first call, and kept: the library may run a benchmark function several
    // times while it settles the iteration count, and each run then reuses the same replay.
    static const lb::Replay replay = [] {
        lb::SessionDesc desc;
        desc.seed = 12;
        desc.time_base = 60;
        desc.keep_lines = false;
        lb::choose_services(desc, lb::ServiceOptions{});
        lb::AppSession session(std::move(desc));
        lb::Engine& engine = session.engine();
        engine.audio().set_recording(false);
        lb::AutoplayOptions good, bad;
        good.seed = bad.seed = 12;
        bad.miss_chance = 1;
        auto careful = lb::make_autoplay(engine, good), careless = lb::make_autoplay(engine, bad);
        lb::TouchTracker tracker;
        double play_started = -1;
        // Capped at 60 * 60 * 20 = 72000 steps of 1/60 s, 20 minutes, so a game that never ends
        // cannot hang the benchmark.
        for (int frame = 0; frame < 60 * 60 * 20 && !session.last_replay(); ++frame) {
            // Set once, on the first frame seen in GameScene; -1 means play has not begun, so the
            // time spent before that scene does not count towards the 180 seconds.
            if (play_started < 0 && engine.current_scene() == "GameScene") play_started = engine.time().unscaled_clock;
            // Past 180 seconds the bot with miss_chance 1 takes over to end the game. Both bots
            // feed the same tracker, so the touch state carries over the switch.
            const bool late = play_started >= 0 && engine.time().unscaled_clock - play_started > 180;
            (late ? careless : careful)->feed(engine, tracker);
            session.step(tracker.take_frame(), 1.0 / 60);
        }
        // Hitting the cap gives an empty replay, which the caller recognises by its lack of
        // frames.
        return session.last_replay() ? *session.last_replay() : lb::Replay{};
    }();
    return replay;
}

void BoardVerifyThreeMinuteGame(benchmark::State& state) {
    const lb::Replay& replay = three_minute_game();
    if (replay.frames.empty()) return state.SkipWithError("the bot's game did not end");
    int32_t score = 0;
    for (auto _ : state) {
        lb::ReplayVerdict v = lb::verify_replay(replay);
        if (!v.ok) return state.SkipWithError(v.error.c_str());
        score = v.score;
    }
    const double minutes = replay.game_seconds() / 60;
    state.counters["verifications_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["game_minutes"] = minutes;
    state.counters["score"] = score;
    // Encoded after the loop, so its cost stays out of the verification time.
    state.counters["replay_bytes"] = double(lb::encode_replay(replay).size());
    state.counters["bytes_per_minute"] = double(lb::encode_replay(replay).size()) / minutes;
}
BENCHMARK(BoardVerifyThreeMinuteGame)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int64_t kPlayers = 1000000;
// Scores lie in 1..2000000, with neighbouring indexes far apart: 0 gives 1, 1 gives 7920, and 253
// wraps round to 3508. 7919 and 2000000 share no factor, so indexes below 2000000 all get
// different scores.
int64_t spread_score(int64_t i) { return (i * 7919) % 2000000 + 1; }  // many ties, every rank

lb::server::SqliteBoardStore& million_sqlite() {
    // The process id keeps two runs at the same time from sharing a database file.
    static auto path =
        std::filesystem::temp_directory_path() / ("lb_bench_board_" + std::to_string(::getpid()) + ".db");
    static std::unique_ptr<lb::server::SqliteBoardStore> store = [] {
        auto s = std::make_unique<lb::server::SqliteBoardStore>(path.string());
        s->add_ranked_players_for_bench(0, kPlayers, spread_score);
        return s;
    }();
    // Statics are destroyed in reverse order, so this one, declared last, goes first, while path
    // and store still exist. It closes the database before removing the file and SQLite's -wal and
    // -shm companions.
    static struct Cleanup {
        ~Cleanup() {
            store.reset();
            for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + end);
        }
    } cleanup;
    return *store;
}

// A redis-server of its own, or the one LB_BENCH_REDIS (HOST:PORT) names, so that redis-benchmark
// and a loadingbay-server can read the same key beside it (bench/redis_top_vs_zrange.sh); the
// keys are under LB_BENCH_REDIS_PREFIX ("bench" unless set; the server's is "lb").
struct MillionRedis {
    std::unique_ptr<lb::test::RedisServer> server;
    std::unique_ptr<lb::server::RedisBoardStore> store;
};
MillionRedis& million_redis() {
    static MillionRedis r = [] {
        MillionRedis m;
        std::string address;
        if (const char* given = std::getenv("LB_BENCH_REDIS")) {
            address = given;
        } else {
            m.server = std::make_unique<lb::test::RedisServer>();
            if (!m.server->up()) return m;
            address = m.server->address();
        }
        const char* prefix = std::getenv("LB_BENCH_REDIS_PREFIX");
        m.store = std::make_unique<lb::server::RedisBoardStore>(address, prefix ? prefix : "bench");
        m.store->add_ranked_players_for_bench(0, kPlayers, spread_score);
        return m;
    }();
    return r;
}

std::string middle_player() {
    char id[40];
    // 500017 becomes 7a131, padded with zeros to 32 hex digits; with the terminator that fits the
    // 40 bytes.
    std::snprintf(id, sizeof id, "%032llx", static_cast<unsigned long long>(kPlayers / 2 + 17));
    return id;
}

// A player far down the board: the most rows above it.
std::string low_player() {
    for (int64_t i = kPlayers - 1;; --i)
        if (spread_score(i) < 2000) {
            char id[40];
            std::snprintf(id, sizeof id, "%032llx", static_cast<unsigned long long>(i));
            return id;
        }
}

// Reads a second and the slowest of them: each thread times its own reads, and thread 0 reports
// the 99th percentile of all of them.
template <class Read>
void reads(benchmark::State& state, lb::server::BoardStore* store, Read read) {
    if (!store) return state.SkipWithError("no redis-server");
    static std::mutex mutex;
    static std::vector<double> all_ms;
    if (state.thread_index() == 0) {
        std::lock_guard lock(mutex);
        all_ms.clear();
    }
    std::vector<double> ms;
    size_t rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        rows = read(*store).size();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    {
        std::lock_guard lock(mutex);
        all_ms.insert(all_ms.end(), ms.begin(), ms.end());
    }
    state.counters["reads_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["rows"] = double(rows);
    if (state.thread_index() == 0 && !ms.empty()) {
        // The other threads may still be adding theirs; the percentile of what is in is close enough
        // only when they are done, so wait for the counts to match.
        for (int spin = 0; spin < 1000; ++spin) {
            {
                std::lock_guard lock(mutex);
                if (all_ms.size() >= ms.size() * size_t(state.threads())) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::lock_guard lock(mutex);
        std::vector<double> sorted = all_ms;
        std::sort(sorted.begin(), sorted.end());
        state.counters["p99_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    }
}

void BoardSqliteTop100(benchmark::State& state) {
    reads(state, &million_sqlite(), [](auto& s) { return s.top(lb::kAllTimeBoard, 100); });
}
void BoardSqliteAroundMiddle(benchmark::State& state) {
    const std::string id = middle_player();
    reads(state, &million_sqlite(), [&](auto& s) { return s.around(lb::kAllTimeBoard, id, 5); });
}
void BoardRedisTop100(benchmark::State& state) {
    reads(state, million_redis().store.get(), [](auto& s) { return s.top(lb::kAllTimeBoard, 100); });
}
void BoardRedisAroundMiddle(benchmark::State& state) {
    const std::string id = middle_player();
    reads(state, million_redis().store.get(), [&](auto& s) { return s.around(lb::kAllTimeBoard, id, 5); });
}
void BoardSqliteAroundLow(benchmark::State& state) {
    static const std::string id = low_player();
    reads(state, &million_sqlite(), [&](auto& s) { return s.around(lb::kAllTimeBoard, id, 5); });
}
void BoardSqliteBestMiddle(benchmark::State& state) {
    const std::string id = middle_player();
    reads(state, &million_sqlite(), [&](auto& s) { return std::vector{*s.best(lb::kAllTimeBoard, id)}; });
}
void BoardSqliteBestLow(benchmark::State& state) {
    static const std::string id = low_player();
    reads(state, &million_sqlite(), [&](auto& s) { return std::vector{*s.best(lb::kAllTimeBoard, id)}; });
}
BENCHMARK(BoardSqliteTop100)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BoardSqliteAroundMiddle)->Unit(benchmark::kMicrosecond)->UseRealTime()->Threads(1)->Threads(8);
BENCHMARK(BoardSqliteAroundLow)->Unit(benchmark::kMicrosecond)->UseRealTime()->Threads(1)->Threads(8);
BENCHMARK(BoardSqliteBestMiddle)->Unit(benchmark::kMicrosecond)->UseRealTime()->Threads(1)->Threads(8);
BENCHMARK(BoardSqliteBestLow)->Unit(benchmark::kMicrosecond)->UseRealTime()->Threads(1)->Threads(8);
// The page the game asks for (GET /v1/board/top, 10 rows), from 1 and from 32 request threads:
// beside `redis-benchmark -c 32 ZREVRANGE` on the same key (bench/redis_top_vs_zrange.sh).
void BoardRedisTop10(benchmark::State& state) {
    reads(state, million_redis().store.get(), [](auto& s) { return s.top(lb::kAllTimeBoard, 10); });
}
BENCHMARK(BoardRedisTop10)->Unit(benchmark::kMicrosecond)->UseRealTime()->Threads(1)->Threads(32);
BENCHMARK(BoardRedisTop100)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BoardRedisAroundMiddle)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
