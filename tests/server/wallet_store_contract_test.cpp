// One contract for the wallets of both back ends: coins come in once per verified game and
// once per game's reward, leave only by purchases applied once per request id, never below
// zero or past the largest balance, and concurrent purchases spend each coin once.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "server/redis_wallet_store.h"
#include "server/sqlite_wallet_store.h"
#include "server/wallet_goods.h"
#include "tests/server/redis_fixture.h"
#include "tests/temp_folder.h"

namespace lb::test {

using namespace lb::server;

namespace {

// Runs every test body below twice, once against SQLite and once against Redis, through the
// WalletStore interface alone. The test parameter carries a function that builds the store, and
// SetUp calls it before each body, so a body starts from a store made for it. Bodies then fund a
// wallet with credit_game, since a new one holds no coins, and check both the outcome returned by
// each call and the wallet read back afterwards. A back end that cannot start skips its tests
// instead of failing them.
const std::string kA(32, 'a'), kB(32, 'b');

// Pads the number to 64 hex digits, so 1 becomes 63 zeros and a 1. With the terminator that is 65
// bytes, which fits the buffer.
std::string digest_of(int n) {
    char d[80];
    std::snprintf(d, sizeof d, "%064x", n);
    return d;
}

PurchaseRequest bought(const std::string& request, const std::string& good) {
    std::string error;
    auto p = purchase_of(request, good, error);
    EXPECT_TRUE(p) << error;
    // A rejected good has already failed the test above; the empty request lets the body run on
    // without reading an empty optional.
    return p.value_or(PurchaseRequest{});
}

struct WalletBackend {
    const char* name;
    // Both makers share this signature so that either fits the pointer, though each ignores what
    // it does not need. The server is passed by reference because it must outlive the call that
    // starts it. A null result means skip, with the reason in the last argument.
    std::unique_ptr<WalletStore> (*make)(std::unique_ptr<RedisServer>&, const TempFolder&, std::string& skip);
};

std::unique_ptr<WalletStore> make_sqlite(std::unique_ptr<RedisServer>&, const TempFolder& folder, std::string&) {
    return std::make_unique<SqliteWalletStore>((folder / "board.db").string());
}

std::unique_ptr<WalletStore> make_redis(std::unique_ptr<RedisServer>& redis, const TempFolder&, std::string& skip) {
    redis = std::make_unique<RedisServer>();
    if (!redis->up()) {
        skip = redis->why_not();
        return nullptr;
    }
    return std::make_unique<RedisWalletStore>(redis->address(), "contract");
}

}  // namespace

class WalletStoreContract : public ::testing::TestWithParam<WalletBackend> {
protected:
    std::unique_ptr<RedisServer> redis;
    TempFolder folder{"lb_wallet"};
    // Declared last so that it is destroyed first, before the folder holding its database is
    // removed and before the server it talks to goes away.
    std::unique_ptr<WalletStore> store;
    void SetUp() override {
        std::string skip;
        store = GetParam().make(redis, folder, skip);
        // A skip in SetUp keeps the body from running, so no test meets a null store.
        if (!store) GTEST_SKIP() << skip;
    }
};

TEST_P(WalletStoreContract, AGameIsCreditedOnceAndItsRewardOnce) {
    EXPECT_EQ(store->wallet(kA).coins, 0);
    auto first = store->credit_game(kA, digest_of(1), 37, {});
    EXPECT_TRUE(first.credited);
    EXPECT_EQ(first.coins, 37);
    auto again = store->credit_game(kA, digest_of(1), 37, {});
    EXPECT_FALSE(again.credited) << "the same game sent twice earns once";
    EXPECT_EQ(again.coins, 37);
    EXPECT_FALSE(store->credit_game(kB, digest_of(1), 37, {}).credited) << "nor does it earn for another player";
    EXPECT_EQ(store->wallet(kB).coins, 0);

    EXPECT_EQ(store->claim_reward(kB, digest_of(1)).outcome, RewardResult::UnknownGame) << "another's game";
    EXPECT_EQ(store->claim_reward(kA, digest_of(2)).outcome, RewardResult::UnknownGame) << "no such game";
    auto reward = store->claim_reward(kA, digest_of(1));
    EXPECT_EQ(reward.outcome, RewardResult::Added);
    // The reward is twice what the game earned: 2 * 37 = 74, on top of the 37 already credited.
    EXPECT_EQ(reward.added, 74);
    EXPECT_EQ(reward.coins, 37 + 74);
    auto twice = store->claim_reward(kA, digest_of(1));
    EXPECT_EQ(twice.outcome, RewardResult::AlreadyClaimed);
    EXPECT_EQ(twice.coins, 37 + 74);
    EXPECT_EQ(store->wallet(kA).coins, 37 + 74);
}

TEST_P(WalletStoreContract, CoinsSaturateAtTheLargestBalance) {
    // Starts 5 below the limit, so the next credit of 100 would overshoot by 95 if it were added
    // plainly.
    store->credit_game(kA, digest_of(1), kMaxCoins - 5, {});
    EXPECT_EQ(store->credit_game(kA, digest_of(2), 100, {}).coins, kMaxCoins);
    EXPECT_EQ(store->claim_reward(kA, digest_of(1)).coins, kMaxCoins);
    EXPECT_EQ(store->credit_game(kB, digest_of(3), -50, {}).coins, 0) << "a game adds no negative coins";
}

TEST_P(WalletStoreContract, APurchaseIsAppliedOncePerRequestAndNeverOnCredit) {
    EXPECT_EQ(store->purchase(kA, bought("request-0000000001", "costume:1")).outcome, PurchaseResult::TooPoor);
    EXPECT_TRUE(store->wallet(kA).owned.empty()) << "a refused purchase records nothing";
    store->credit_game(kA, digest_of(1), 100, {});

    // The same request id was refused above for want of coins, and it still applies here: a
    // refusal does not use up the id.
    auto r = store->purchase(kA, bought("request-0000000001", "costume:1"));  // 30 coins
    EXPECT_EQ(r.outcome, PurchaseResult::Applied);
    EXPECT_EQ(r.coins, 70);
    auto repeated = store->purchase(kA, bought("request-0000000001", "costume:1"));
    EXPECT_EQ(repeated.outcome, PurchaseResult::Repeated);
    EXPECT_EQ(repeated.coins, 70);
    EXPECT_EQ(store->purchase(kA, bought("request-0000000001", "costume:2")).outcome, PurchaseResult::OtherGood);
    EXPECT_EQ(store->purchase(kA, bought("request-0000000002", "costume:1")).outcome, PurchaseResult::Owned);
    EXPECT_EQ(store->purchase(kB, bought("request-0000000001", "costume:1")).outcome, PurchaseResult::TooPoor)
        << "a request id is the player's own: another's is a new purchase of theirs";

    PurchaseRequest negative = bought("request-0000000003", "costume:2");
    // Set by hand after the request is built. A bare check that the balance covers the price would
    // pass, and subtracting -1000 would turn 70 coins into 1070.
    negative.price = -1000;
    EXPECT_EQ(store->purchase(kA, negative).outcome, PurchaseResult::TooPoor) << "no price pays the player";

    const Wallet w = store->wallet(kA);
    EXPECT_EQ(w.coins, 70);
    EXPECT_EQ(w.owned, (std::map<std::string, std::string>{{"costume:1", "1"}}));
}

TEST_P(WalletStoreContract, ItemsWaitForAGameWhichSpendsThem) {
    store->credit_game(kA, digest_of(1), 200, {});
    EXPECT_EQ(store->purchase(kA, bought("request-0000000001", "item:clear_bomb")).coins, 180);
    EXPECT_EQ(store->purchase(kA, bought("request-0000000002", "item:clear_bomb")).outcome, PurchaseResult::Owned)
        << "one item waits for a game at a time";
    EXPECT_EQ(store->purchase(kA, bought("request-0000000003", "colours:000000,111111,222222,333333,ffffff")).coins,
              80);

    // The unpaid item is reported but does not block the credit: 80 + 5 = 85 coins.
    auto game = store->credit_game(kA, digest_of(2), 5, {"clear_bomb", "truck_slow"});
    EXPECT_EQ(game.unpaid, std::vector<std::string>{"truck_slow"}) << "the item it used that nobody paid for";
    Wallet w = store->wallet(kA);
    // The entry stays with the value 0 rather than being erased, so holding the key alone does not
    // mean an item is waiting.
    EXPECT_EQ(w.owned.at("clear_bomb"), "0") << "the game spent it";
    EXPECT_EQ(w.owned.at("colours"), "000000,111111,222222,333333,ffffff");
    EXPECT_EQ(w.coins, 85);
    EXPECT_EQ(store->purchase(kA, bought("request-0000000004", "item:clear_bomb")).outcome, PurchaseResult::Applied)
        << "once spent, it is sold again";
    EXPECT_EQ(store->wallet(kA).coins, 65);
}

TEST_P(WalletStoreContract, ConcurrentPurchasesSpendEachCoinOnce) {
    constexpr int64_t kEarned = 300;
    store->credit_game(kA, digest_of(1), kEarned, {});
    // No coins come in and no game spends the item while the threads run, so a purchase refused at
    // first is refused again on its retry. That is why the two counts must match at the end.
    std::atomic<int> applied{0}, repeated{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Each thread buys costumes of its own and an item everyone wants, retrying every
            // purchase once as a client would when an answer is lost.
            for (const std::string& good : {"costume:" + std::to_string(t + 1), std::string("item:truck_slow")}) {
                // The four letters taken from the good keep a thread's two ids apart, as in
                // storm-0-cost-00000000 and storm-0-item-00000000; one shared id would be answered
                // with OtherGood.
                const std::string request = "storm-" + std::to_string(t) + "-" + good.substr(0, 4) + "-00000000";
                for (int attempt = 0; attempt < 2; ++attempt) {
                    auto r = store->purchase(kA, bought(request, good));
                    if (r.outcome == PurchaseResult::Applied) ++applied;
                    if (r.outcome == PurchaseResult::Repeated) ++repeated;
                    EXPECT_GE(r.coins, 0);
                }
            }
        });
    for (auto& t : threads) t.join();
    const Wallet w = store->wallet(kA);
    int64_t spent = 0;
    int owned = 0;
    // Which costumes are sold depends on how the threads interleave, so the sum spent is worked
    // out from what the wallet ended up owning.
    for (const auto& [field, value] : w.owned) {
        std::string error;
        // Wallet keys keep the costume: prefix but drop item:, so it is put back to look up the
        // price.
        auto p = purchase_of("x", field.rfind("costume:", 0) == 0 ? field : "item:" + field, error);
        ASSERT_TRUE(p) << field;
        spent += p->price;
        ++owned;
    }
    EXPECT_EQ(w.owned.count("truck_slow"), 1u) << "the item everyone wanted was sold once";
    // A good sold twice would still fill one wallet entry, leaving more applied purchases than
    // entries.
    EXPECT_EQ(applied, owned);
    EXPECT_EQ(repeated, applied) << "every retry of an applied purchase is told so";
    EXPECT_EQ(w.coins, kEarned - spent);
}

// The names end up in the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Backends, WalletStoreContract,
                         ::testing::Values(WalletBackend{"SQLite", make_sqlite}, WalletBackend{"Redis", make_redis}),
                         [](const ::testing::TestParamInfo<WalletBackend>& p) { return std::string(p.param.name); });

}  // namespace lb::test
