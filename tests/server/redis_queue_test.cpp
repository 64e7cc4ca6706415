// The Redis queue when Redis or a worker fails: a Redis restarted empty gets its queue back at
// the next worker's read (and the log says so), a dead worker's submission goes to another
// worker after the configured wait, and the server can say what a queued score survives.
#include <gtest/gtest.h>

#include <hiredis/hiredis.h>

#include <vector>

#include "server/redis_board_store.h"
#include "tests/server/redis_fixture.h"

namespace lb::test {

using namespace lb::server;

namespace {

void command(const RedisServer& redis, std::vector<const char*> args) {
    const std::string address = redis.address();
    const int port = std::stoi(address.substr(address.rfind(':') + 1));
    redisContext* c = redisConnect("127.0.0.1", port);
    ASSERT_TRUE(c && !c->err);
    freeReplyObject(redisCommandArgv(c, int(args.size()), args.data(), nullptr));
    redisFree(c);
}

}  // namespace

TEST(RedisQueue, ARedisRestartedEmptyGetsItsQueueBackAndTheLogSaysSo) {
    RedisServer redis;
    if (!redis.up()) GTEST_SKIP() << redis.why_not();
    RedisBoardStore store(redis.address(), "q");
    std::vector<std::string> log;
    store.set_log([&](const std::string& line) { log.push_back(line); });
    EXPECT_FALSE(store.take("w1", 10));
    command(redis, {"FLUSHALL"});  // what a restart without persistence leaves
    const std::string id = store.enqueue({{}, std::string(32, 'a'), 10, "r"});
    auto taken = store.take("w1", 100);
    ASSERT_TRUE(taken) << "the worker reads on";
    EXPECT_EQ(taken->id, id) << "including what was queued before the group was made again";
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("made it again"), std::string::npos) << log[0];
    store.finish(*taken, {SubmissionState::Accepted, {}, 10});
    EXPECT_EQ(store.submission(id)->state, SubmissionState::Accepted);
    command(redis, {"FLUSHALL"});
    EXPECT_FALSE(store.take("w1", 10)) << "an empty Redis is no error for a worker";
    EXPECT_EQ(log.size(), 2u);
}

TEST(RedisQueue, ADeadWorkersSubmissionGoesToAnotherAfterTheWaitSet) {
    RedisServer redis;
    if (!redis.up()) GTEST_SKIP() << redis.why_not();
    RedisBoardStore patient(redis.address(), "q");  // the default wait: far longer than this test
    RedisBoardStore eager(redis.address(), "q", 0);
    const std::string id = eager.enqueue({{}, std::string(32, 'a'), 10, "r"});
    auto first = eager.take("dead", 100);
    ASSERT_TRUE(first);
    EXPECT_FALSE(patient.take("alive", 10)) << "not yet, with the default wait";
    auto again = eager.take("alive", 10);
    ASSERT_TRUE(again) << "taken over once it waited claim_after_ms";
    EXPECT_EQ(again->id, id);
    EXPECT_EQ(again->replay, "r");
}

TEST(RedisQueue, WhatA202SurvivesFollowsRedisPersistence) {
    struct Case {
        const char *appendonly, *fsync, *save, *says;
    } cases[] = {
        {"yes", "always", "", "before it is sent"},
        {"yes", "everysec", "3600 1", "at most the last second"},
        {"yes", "no", "", "last half minute"},
        {"no", "everysec", "3600 1 300 100", "until its next snapshot (save 3600 1 300 100)"},
        {"no", "everysec", "", "only in Redis's memory"},
    };
    for (const auto& c : cases)
        EXPECT_NE(redis_durability(c.appendonly, c.fsync, c.save).find(c.says), std::string::npos)
            << c.appendonly << " " << c.fsync << " " << c.save << ": "
            << redis_durability(c.appendonly, c.fsync, c.save);
    RedisServer redis;  // started with --save "" --appendonly no
    if (!redis.up()) GTEST_SKIP() << redis.why_not();
    RedisBoardStore store(redis.address(), "q");
    EXPECT_NE(store.durability().find("only in Redis's memory"), std::string::npos) << store.durability();
    command(redis, {"CONFIG", "SET", "save", "3600 1"});
    EXPECT_NE(store.durability().find("until its next snapshot (save 3600 1)"), std::string::npos)
        << store.durability();
}

}  // namespace lb::test
