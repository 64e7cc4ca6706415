// /metrics of a server on Redis shows the shared queue as a whole: what waits in it, what a
// worker holds, and the workers alive, whichever process they are. Real worker processes
// (loadingbay-server --worker) appear, are killed and stop, and the figures follow.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "server/board_service.h"
#include "server/http_api.h"
#include "server/metrics.h"
#include "server/redis_board_store.h"
#include "tests/server/redis_fixture.h"

extern char** environ;

namespace lb::test {

using namespace lb::server;

namespace {

// A worker process on the test's Redis, killed (if still running) when it goes.
class WorkerProcess {
public:
    WorkerProcess(const std::string& redis, const std::string& name) {
        std::vector<std::string> args{LB_SERVER_BINARY, "--redis", redis,           "--worker",
                                      "--name",         name,      "--claim-after", "1"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~WorkerProcess() { end(SIGKILL); }
    bool started() const { return pid_ > 0; }
    // Ends it with `signal` and waits for it: SIGKILL dies, SIGTERM stops cleanly.
    void end(int signal) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// The page's samples without labels, by name.
std::map<std::string, double> samples(const std::string& page) {
    std::map<std::string, double> out;
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#' || line.find('{') != std::string::npos) continue;
        const size_t space = line.rfind(' ');
        out[line.substr(0, space)] = std::stod(line.substr(space + 1));
    }
    return out;
}

// consumers -1: any (whether a worker that only waited is a consumer yet is Redis's affair).
struct Queue {
    double length, pending, consumers, seen, alive;
    bool operator==(const Queue& o) const {
        return length == o.length && pending == o.pending && seen == o.seen && alive == o.alive &&
               (consumers < 0 || o.consumers < 0 || consumers == o.consumers);
    }
};
std::ostream& operator<<(std::ostream& o, const Queue& q) {
    return o << "{length " << q.length << ", pending " << q.pending << ", consumers " << q.consumers << ", seen "
             << q.seen << ", alive " << q.alive << "}";
}

}  // namespace

TEST(RedisQueueMetrics, FollowWorkerProcessesAppearingDyingAndStopping) {
    RedisServer redis;
    if (!redis.up()) GTEST_SKIP() << redis.why_not();
    // A worker is alive while heard from within 3 s: the takeover time of this server's store.
    RedisBoardStore store(redis.address(), "lb", 3000);
    BoardService service(store, ServerLimits{});
    HttpApi api(service);
    auto queue = [&] {
        auto s = samples(api.metrics().text());
        EXPECT_EQ(s["lb_queue_up"], 1);
        return Queue{s["lb_queue_length"], s["lb_queue_pending"], s["lb_queue_consumers"], s["lb_queue_workers_seen"],
                     s["lb_queue_workers_alive"]};
    };
    // Figures change as processes start and die: wait for a state to be reached, with a bound.
    Queue last{};
    auto reaches = [&](const Queue& want) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((last = queue()) != want && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return last == want;
    };

    EXPECT_EQ(queue(), (Queue{0, 0, 0, 0, 0})) << "nothing queued, no worker yet";
    // Two submissions; a worker that takes one and is never heard from again.
    store.enqueue({{}, std::string(32, 'a'), 10, "not a replay"});
    store.enqueue({{}, std::string(32, 'b'), 10, "not a replay"});
    ASSERT_TRUE(store.take("ghost", 100));
    const Queue held = queue();
    EXPECT_EQ(held.length, 2);
    EXPECT_EQ(held.pending, 1) << "the ghost holds one";
    EXPECT_EQ(held.consumers, 1);
    EXPECT_EQ(held.seen, 1);
    EXPECT_TRUE(reaches({2, 1, 1, 1, 0})) << "the ghost is dead once not heard from in 3 s: " << last;

    // A worker process takes the ghost's submission over and finishes both.
    WorkerProcess a(redis.address(), "a");
    ASSERT_TRUE(a.started()) << LB_SERVER_BINARY;
    EXPECT_TRUE(reaches({0, 0, 2, 2, 1})) << last;

    // A second worker process appears, then dies holding nothing: alive until not heard from.
    WorkerProcess b(redis.address(), "b");
    ASSERT_TRUE(b.started());
    EXPECT_TRUE(reaches({0, 0, -1, 3, 2})) << "b asks for work, so it is seen before it takes any: " << last;
    b.end(SIGKILL);
    EXPECT_TRUE(reaches({0, 0, -1, 3, 1})) << last;

    // A worker that stops cleanly says so at once.
    a.end(SIGTERM);
    EXPECT_EQ(queue(), (Queue{0, 0, -1, 2, 0}));
}

TEST(RedisQueueMetrics, AQueueThatCannotBeReadIsSaidSo) {
    std::optional<RedisServer> redis;
    redis.emplace();
    if (!redis->up()) GTEST_SKIP() << redis->why_not();
    RedisBoardStore store(redis->address(), "lb");
    BoardService service(store, ServerLimits{});
    HttpApi api(service);
    EXPECT_EQ(samples(api.metrics().text())["lb_queue_up"], 1);
    redis.reset();  // Redis gone
    const auto s = samples(api.metrics().text());
    EXPECT_EQ(s.at("lb_queue_up"), 0);
    EXPECT_EQ(s.count("lb_queue_length"), 0u) << "no figure stands for an unknown one";
    EXPECT_EQ(s.count("lb_http_connections_open"), 1u) << "the rest of the page is drawn";
}

}  // namespace lb::test
