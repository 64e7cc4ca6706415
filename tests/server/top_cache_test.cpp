// The top page kept for a moment: given again within its time, read anew after it, forgotten
// when its board gets a better score through the same process, and never more than its bound.
#include <gtest/gtest.h>

#include "server/redis_board_store.h"
#include "server/top_cache.h"
#include "tests/server/redis_fixture.h"

namespace lb::test {

using namespace lb::server;
using namespace std::chrono_literals;

// The cache reads its clock through the lambda, which holds `now` by reference, so time passes
// only where the test adds to it and no sleep is needed.
TEST(TopCache, APageIsGivenAgainWithinItsTimeOnly) {
    TopCache::Clock::time_point now{};
    TopCache cache(1000ms, [&] { return now; });
    const std::vector<BoardRow> rows{{1, "a", "", 50, 0}};
    EXPECT_FALSE(cache.find("all", 10));
    cache.keep("all", 10, rows);
    now += 999ms;
    ASSERT_TRUE(cache.find("all", 10));
    EXPECT_EQ(cache.find("all", 10)->front().score, 50);
    EXPECT_FALSE(cache.find("all", 5)) << "each length of page is its own";
    EXPECT_FALSE(cache.find("daily-20261231", 10)) << "each board is its own";
    // 999 ms and 1 ms make exactly 1000 ms: a page whose age equals its time is already too old,
    // so the limit itself is outside.
    now += 1ms;
    EXPECT_FALSE(cache.find("all", 10)) << "read anew once its time has passed";

    cache.keep("all", 10, rows);
    cache.keep("daily-20261231", 10, rows);
    cache.forget("all");
    EXPECT_FALSE(cache.find("all", 10));
    EXPECT_TRUE(cache.find("daily-20261231", 10));

    // With a time of 0 ms a page is out of date at age 0, so it is not found even though the clock
    // has not moved since it was kept.
    TopCache never(0ms, [&] { return now; });
    never.keep("all", 10, rows);
    EXPECT_FALSE(never.find("all", 10));
}

TEST(TopCache, KeepsAtMostItsBoundOfPages) {
    TopCache::Clock::time_point now{};
    TopCache cache(1000ms, [&] { return now; });
    for (size_t i = 0; i < TopCache::kMaxPages + 10; ++i) {
        // A microsecond between pages gives each its own age, so which one is oldest is never a
        // tie, while the steps add up to far less than the 1000 ms that would expire them.
        now += 1us;
        cache.keep("daily-" + std::to_string(20000101 + i), 10, {});
    }
    size_t kept = 0;
    for (size_t i = 0; i < TopCache::kMaxPages + 10; ++i)
        kept += cache.find("daily-" + std::to_string(20000101 + i), 10) ? 1 : 0;
    EXPECT_EQ(kept, TopCache::kMaxPages);
    EXPECT_FALSE(cache.find("daily-20000101", 10)) << "the oldest went first";
    EXPECT_TRUE(cache.find("daily-" + std::to_string(20000101 + TopCache::kMaxPages + 9), 10));
}

TEST(TopCache, ABestOfferedThroughTheStoreIsSeenAtOnce) {
    RedisServer redis;
    if (!redis.up()) GTEST_SKIP() << redis.why_not();
    RedisBoardStore store(redis.address(), "c");
    store.keep_top_for(60s);  // far longer than the test
    const std::string a(32, 'a');
    ASSERT_TRUE(store.add_player(a, "h"));
    // This read comes first on purpose: it leaves an empty page in the cache, which would still be
    // given for 60 s if the offer below did not forget it.
    EXPECT_TRUE(store.top(kAllTimeBoard, 10).empty());
    ASSERT_TRUE(store.offer_best(kAllTimeBoard, a, 40, "r", 20261231));
    ASSERT_EQ(store.top(kAllTimeBoard, 10).size(), 1u) << "the page was forgotten by the better score";
    EXPECT_EQ(store.top(kAllTimeBoard, 10)[0].score, 40);
}

}  // namespace lb::test
