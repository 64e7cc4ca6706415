// The wallet's figures: purchases a second over HTTP on a server of its own (SQLite in a file,
// and Redis on a redis-server of its own), each a whole request as a client makes it, beside
// the floor of the same client's GET /v1/health on the same server.
//   lb_bench --benchmark_filter=Wallet
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "server/credentials.h"
#include "server/http_api.h"
#include "server/redis_board_store.h"
#include "server/redis_wallet_store.h"
#include "server/sqlite_board_store.h"
#include "server/sqlite_wallet_store.h"
#include "server/wallet_service.h"
#include "tests/server/redis_fixture.h"

namespace {

using namespace lb::server;

// One server in this process, on its own thread, with a registered player who has coins. Each
// benchmark call builds a fresh one, so no purchases carry over between runs.
struct WalletServer {
    std::unique_ptr<lb::test::RedisServer> redis;
    std::filesystem::path folder;
    std::unique_ptr<BoardStore> board;
    std::unique_ptr<WalletStore> wallets;
    std::unique_ptr<BoardService> service;
    std::unique_ptr<WalletService> wallet_service;
    std::unique_ptr<HttpApi> api;
    std::thread serving;
    // Stays -1 when the constructor gives up early; the benchmark tests this before it makes a
    // client.
    int port = -1;
    Credentials player = new_credentials();

    // If the redis-server is not up, this returns with no api and no thread started, a state the
    // destructor has to cope with.
    explicit WalletServer(bool in_redis) {
        if (in_redis) {
            redis = std::make_unique<lb::test::RedisServer>();
            if (!redis->up()) return;
            board = std::make_unique<RedisBoardStore>(redis->address(), "bench");
            wallets = std::make_unique<RedisWalletStore>(redis->address(), "bench");
        } else {
            // The process id keeps two bench processes out of each other's files. Both stores open
            // the same board.db.
            folder = std::filesystem::temp_directory_path() / ("lb_wallet_bench_" + std::to_string(::getpid()));
            std::filesystem::create_directories(folder);
            board = std::make_unique<SqliteBoardStore>((folder / "board.db").string());
            wallets = std::make_unique<SqliteWalletStore>((folder / "board.db").string());
        }
        // Every request comes from the one loopback address, so the per-address limit is raised
        // out of the way of the measurement.
        ServerLimits limits;
        limits.address_per_second = limits.address_burst = 1e9;
        service = std::make_unique<BoardService>(*board, limits);
        service->set_wallets(wallets.get());
        wallet_service = std::make_unique<WalletService>(*service, *wallets);
        api = std::make_unique<HttpApi>(*service);
        api->serve_wallets(*wallet_service);
        // Binding happens before the thread starts, so the port is already set when the
        // constructor returns.
        port = api->bind_any("127.0.0.1");
        serving = std::thread([this] { api->serve_bound(); });
        while (!api->running()) std::this_thread::yield();
        // The store is given only the token's hash, while the client sends the token itself as its
        // Bearer header. The player is added before the coins are credited to that id.
        board->add_player(player.id, token_hash(player.token));
        wallets->credit_game(player.id, std::string(64, 'b'), kMaxCoins, {});
    }
    // The serving thread must be joined before the objects it uses go, and these then go in
    // reverse order of construction. The folder is removed once the SQLite stores are closed; the
    // redis member outlives this body, so its server outlasts its stores.
    ~WalletServer() {
        if (api) api->stop();
        if (serving.joinable()) serving.join();
        api.reset();
        wallet_service.reset();
        service.reset();
        wallets.reset();
        board.reset();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
};

void WalletPurchaseOverHttp(benchmark::State& state) {
    WalletServer server(state.range(0) == 1);
    if (server.port < 0) return state.SkipWithError("no redis-server");
    httplib::Client http("127.0.0.1", server.port);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);  // a POST's body does not wait (Nagle) for the ack of its headers
    const httplib::Headers auth{{"Authorization", "Bearer " + server.player.token}};
    // Gives each purchase its own request id: bench-purchase-0, bench-purchase-1 and so on.
    // Building the JSON is inside the timed loop.
    int64_t n = 0;
    for (auto _ : state) {
        const std::string body = nlohmann::json{{"request", "bench-purchase-" + std::to_string(n++)},
                                                {"good", "colours:2485ff,ff6041,ffcc11,5fff5f,dc70ff"}}
                                     .dump();
        auto res = http.Post("/v1/players/" + server.player.id + "/purchases", auth, body, "application/json");
        // The result is empty when the connection itself failed, so it is tested before the status
        // is read.
        if (!res || res->status != 200) return state.SkipWithError("a purchase was refused");
    }
    state.counters["purchases_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Arg 0 runs on SQLite, 1 on Redis. Wall time is used because the server's work is on another
// thread.
BENCHMARK(WalletPurchaseOverHttp)->ArgName("redis")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void WalletHealthOverHttpFloor(benchmark::State& state) {
    WalletServer server(false);
    httplib::Client http("127.0.0.1", server.port);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);  // a POST's body does not wait (Nagle) for the ack of its headers
    for (auto _ : state) {
        auto res = http.Get("/v1/health");
        if (!res || res->status != 200) return state.SkipWithError("no health");
    }
    state.counters["requests_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(WalletHealthOverHttpFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
