// The server killed (SIGKILL) in the middle of a storm of purchases, on both back ends: every
// purchase it acknowledged is kept, none is applied twice. Each round a server process of the
// test's own serves a wallet that can pay for every purchase while four clients buy box colours
// as fast as it answers, each under a request id of its own, and is killed once a given number of
// purchases were acknowledged. Then every request sent is sent again, as a client retries: the
// acknowledged ones must answer that they were applied already, with the balance they were
// acknowledged with, and at the end the wallet holds its coins less exactly one price per
// request, each balance after a purchase told exactly once.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "server/credentials.h"
#include "server/http_api.h"
#include "server/redis_board_store.h"
#include "server/redis_wallet_store.h"
#include "server/sqlite_board_store.h"
#include "server/sqlite_wallet_store.h"
#include "server/wallet_goods.h"
#include "server/wallet_service.h"
#include "shop/box_manager.h"
#include "tests/game/killed_child.h"
#include "tests/server/board_server_fixture.h"
#include "tests/server/redis_fixture.h"
#include "tests/temp_folder.h"

namespace lb::test {

using namespace lb::server;
using nlohmann::json;

namespace {

const std::string kColours = "colours:2485ff,ff6041,ffcc11,5fff5f,dc70ff";
constexpr int64_t kStartCoins = 1000000;

struct Stores {
    std::unique_ptr<BoardStore> board;
    std::unique_ptr<WalletStore> wallets;
};

}  // namespace

class WalletKill : public ::testing::TestWithParam<BoardServer::Kind> {
protected:
    std::unique_ptr<RedisServer> redis;
    TempFolder folder{"lb_wallet_kill"};

    void SetUp() override {
        if (GetParam() == BoardServer::Kind::Redis) {
            redis = std::make_unique<RedisServer>();
            if (!redis->up()) GTEST_SKIP() << redis->why_not();
        }
    }
    Stores open() {
        if (redis)
            return {std::make_unique<RedisBoardStore>(redis->address(), "kill"),
                    std::make_unique<RedisWalletStore>(redis->address(), "kill")};
        const std::string db = (folder / "board.db").string();
        return {std::make_unique<SqliteBoardStore>(db), std::make_unique<SqliteWalletStore>(db)};
    }
    // A server process on the stores, serving until it is killed; its port.
    KilledChild start_server(int& port) {
        KilledChild child = KilledChild::start([this](int to_parent) {
            Stores s = open();
            BoardService service(*s.board, roomy_limits());
            service.set_wallets(s.wallets.get());
            WalletService wallets(service, *s.wallets);
            HttpApi api(service);
            api.serve_wallets(wallets);
            const int bound = api.bind_any("127.0.0.1");
            if (::write(to_parent, &bound, sizeof bound) != sizeof bound) _exit(3);
            api.serve_bound();
            _exit(0);
        });
        EXPECT_TRUE(child.read_next(port));
        return child;
    }
};

TEST_P(WalletKill, NoAcknowledgedPurchaseIsLostAndNoneAppliedTwice) {
    const Credentials player = new_credentials();
    {
        Stores s = open();  // closed again before any server process opens them
        ASSERT_TRUE(s.board->add_player(player.id, token_hash(player.token)));
        s.wallets->credit_game(player.id, std::string(64, 'e'), kStartCoins, {});
    }
    std::vector<std::string> sent;                // every request id sent, in every round
    std::map<std::string, int64_t> acknowledged;  // request id -> the balance it was acknowledged with
    for (const int kill_after : {1, 9, 40, 3, 120}) {
        int port = -1;
        KilledChild server = start_server(port);
        ASSERT_GT(port, 0);
        std::mutex mutex;
        std::condition_variable more;
        int acked_this_round = 0, clients_done = 0;
        std::atomic<bool> down{false};
        std::vector<std::thread> clients;
        for (int c = 0; c < 4; ++c)
            clients.emplace_back([&, c] {
                httplib::Client http("127.0.0.1", port);
                http.set_read_timeout(30, 0);
                const httplib::Headers auth{{"Authorization", "Bearer " + player.token}};
                for (int i = 0; !down; ++i) {
                    const std::string request = "storm-after-" + std::to_string(kill_after) + "-client-" +
                                                std::to_string(c) + "-" + std::to_string(i);
                    {
                        std::lock_guard lock(mutex);
                        sent.push_back(request);
                    }
                    auto res = http.Post("/v1/players/" + player.id + "/purchases", auth,
                                         json{{"request", request}, {"good", kColours}}.dump(), "application/json");
                    if (!res) break;  // the server is gone: what was in flight is not acknowledged
                    ASSERT_EQ(res->status, 200) << res->body;
                    std::lock_guard lock(mutex);
                    acknowledged[request] = json::parse(res->body)["coins"].get<int64_t>();
                    ++acked_this_round;
                    more.notify_all();
                }
                std::lock_guard lock(mutex);
                ++clients_done;
                more.notify_all();
            });
        {
            std::unique_lock lock(mutex);
            more.wait(lock, [&] { return acked_this_round >= kill_after || clients_done == 4; });
        }
        server.kill_now();
        server.close_pipe();
        down = true;
        for (auto& t : clients) t.join();
    }

    Stores s = open();
    std::string error;
    std::set<int64_t> balances;
    for (const std::string& request : sent) {
        const PurchaseResult r = s.wallets->purchase(player.id, *purchase_of(request, kColours, error));
        if (auto it = acknowledged.find(request); it != acknowledged.end()) {
            EXPECT_EQ(r.outcome, PurchaseResult::Repeated) << request << " was acknowledged and then lost";
            EXPECT_EQ(r.coins, it->second) << request;
        }
        EXPECT_TRUE(balances.insert(r.coins).second) << "two purchases left the wallet at " << r.coins;
    }
    EXPECT_GT(acknowledged.size(), 170u);
    EXPECT_EQ(s.wallets->wallet(player.id).coins, kStartCoins - int64_t(sent.size()) * BoxManager::kColorPrice);
}

INSTANTIATE_TEST_SUITE_P(Backends, WalletKill, ::testing::Values(BoardServer::Kind::Sqlite, BoardServer::Kind::Redis),
                         [](const ::testing::TestParamInfo<BoardServer::Kind>& p) {
                             return p.param == BoardServer::Kind::Sqlite ? std::string("SQLite") : std::string("Redis");
                         });

}  // namespace lb::test
