// What an operator sees: every failure is one log line with its cause (a full disk, Redis
// away), a server started before its Redis waits for it, /v1/health says whether the store
// answers, and /metrics counts requests, refusals and the verification queue.
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

#include "server/metrics.h"
#include "server/server_log.h"
#include "server/store_backoff.h"
#include "tests/server/board_server_fixture.h"

namespace lb::test {

namespace {

// The log's lines, taken for the test's life.
class LogLines {
public:
    // The sink keeps a pointer to this object, so the object must outlive whatever logs through
    // it. Tests declare it first: locals are destroyed in reverse order, so the server or worker
    // is gone before it.
    LogLines() {
        server::set_log_sink([this](const std::string& line) {
            // Lines can arrive from a server or worker thread while the test thread reads, so
            // lines_ is only touched with mutex_ held.
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
            said_.notify_all();
        });
    }
    // Puts an empty sink in place, so that a later line doesn't call a lambda whose object is
    // gone.
    ~LogLines() { server::set_log_sink({}); }
    // Hands back a copy made under the lock, which the test can then index while other threads go
    // on logging.
    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Blocks until at least n lines have been logged. The condition is tested before sleeping, so
    // lines that came before the call count too.
    void wait_for(size_t n) {
        std::unique_lock lock(mutex_);
        said_.wait(lock, [&] { return lines_.size() >= n; });
    }

private:
    std::mutex mutex_;
    std::condition_variable said_;
    std::vector<std::string> lines_;
};

// A store whose every call fails as the real one does on a full disk or with Redis away.
class FailingStore final : public server::BoardStore {
public:
    // The cause becomes the text of each exception, which lets a test look for it word for word in
    // the log. The queue flag is what has_queue() answers.
    FailingStore(std::string cause, bool queue) : cause_(std::move(cause)), queue_(queue) {}
    // No return statement is needed in these overrides, because fail() is declared [[noreturn]].
    bool add_player(const std::string&, const std::string&) override { fail(); }
    std::optional<server::PlayerRecord> player(const std::string&) override { fail(); }
    bool set_name(const std::string&, const std::string&) override { fail(); }
    bool offer_best(const std::string&, const std::string&, int64_t, const std::string&, int32_t) override { fail(); }
    std::vector<server::BoardRow> top(const std::string&, int) override { fail(); }
    std::vector<server::BoardRow> around(const std::string&, const std::string&, int) override { fail(); }
    std::optional<server::BoardRow> best(const std::string&, const std::string&) override { fail(); }
    std::optional<std::string> best_replay(const std::string&, const std::string&) override { fail(); }
    int64_t players_ranked(const std::string&) override { fail(); }
    // The one call here that doesn't throw: whether there is a queue is a fixed property of the
    // store, known even while it fails.
    bool has_queue() const override { return queue_; }
    std::optional<server::Submission> take(const std::string&, int) override { fail(); }
    bool keep_shared(const std::string&, int64_t, const std::string&) override { fail(); }
    std::optional<server::SharedReplay> shared(const std::string&) override { fail(); }
    int64_t shared_count() override { fail(); }
    std::string claim_game(const std::string&, const std::string&) override { fail(); }

private:
    [[noreturn]] void fail() { throw std::runtime_error(cause_); }
    std::string cause_;
    bool queue_;
};

// Counts lines, not occurrences: a line that holds the text twice still counts once.
size_t lines_with(const std::vector<std::string>& lines, const std::string& text) {
    return size_t(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

}  // namespace

TEST(Operator, AStoreFailureIsAnsweredAndLoggedWithItsCause) {
    LogLines log;
    const std::string full = "sqlite: database or disk is full";
    BoardServer srv(std::make_unique<FailingStore>(full, false), roomy_limits());
    auto made = srv.http().Post("/v1/players", "", "application/json");
    // A result is empty when no answer came at all, so this has to hold before status and body are
    // read through it.
    ASSERT_TRUE(made);
    EXPECT_EQ(made->status, 500);
    EXPECT_EQ(json::parse(made->body)["error"], "the board is unavailable") << "the cause is for the log only";
    auto read = srv.http().Get("/v1/board/top");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, 500);
    auto health = srv.http().Get("/v1/health");
    ASSERT_TRUE(health);
    // Health answers 503 where the failed calls above answer 500, and its body is still JSON with
    // an "ok" field.
    EXPECT_EQ(health->status, 503);
    EXPECT_EQ(json::parse(health->body)["ok"], false);

    // The log is read without waiting, so each failure has to be logged before its answer reaches
    // the client.
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3u) << "one line for each failure";
    // Three requests were made and three lines hold the cause; the checks below then tie one line
    // to each request.
    EXPECT_EQ(lines_with(lines, full), 3u);
    EXPECT_EQ(lines_with(lines, "POST /v1/players"), 1u);
    EXPECT_EQ(lines_with(lines, "GET /v1/board/top"), 1u);
    EXPECT_EQ(lines_with(lines, "health"), 1u);
}

TEST(Operator, AWorkerSaysWhyTheStoreIsAway) {
    LogLines log;
    // Only a message: the store throws it and no connection is tried.
    const std::string away = "cannot reach redis at 127.0.0.1:1: Connection refused";
    FailingStore store(away, true);
    server::BoardService service(store, roomy_limits());
    std::atomic<bool> stop{false};
    std::thread worker([&] { service.run_worker("w1", stop); });
    // Stopping before the first line could let the worker leave without having logged anything, so
    // the test waits for it.
    log.wait_for(1);
    // The flag must be set before join(), which returns only when run_worker does.
    stop = true;
    worker.join();
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u) << "said once, not at every retry";
    EXPECT_NE(lines[0].find("worker w1"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(away), std::string::npos) << lines[0];
}

TEST(Operator, AServerWaitsForItsStoreWithBackoff) {
    LogLines log;
    std::vector<long> waits;
    server::Backoff backoff;
    // With these values the waits run 500, then 1000, then 2000 cut to the ceiling of 1500.
    backoff.first = std::chrono::milliseconds(500);
    backoff.ceiling = std::chrono::milliseconds(1500);
    // Replaces the real sleep, so the test records each wait and spends no time on it.
    backoff.wait = [&](std::chrono::milliseconds ms) { waits.push_back(long(ms.count())); };
    int tries = 0;
    std::atomic<bool> stop{false};
    auto store = server::open_with_backoff(
        [&]() -> std::unique_ptr<server::BoardStore> {
            // Tries 1 to 3 throw and try 4 returns a store, which gives three waits, one after
            // each failure.
            if (++tries <= 3) throw std::runtime_error("cannot reach redis at 127.0.0.1:1: Connection refused");
            return std::make_unique<FailingStore>("unused", true);
        },
        stop, backoff);
    EXPECT_TRUE(store) << "it opened in the end";
    EXPECT_EQ(waits, (std::vector<long>{500, 1000, 1500})) << "twice as long each time, up to the ceiling";
    const auto lines = log.lines();
    // Three failures and one line for the recovery, which comes last.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines_with(lines, "Connection refused"), 3u);
    EXPECT_NE(lines[3].find("answers again"), std::string::npos);

    stop = true;  // told to stop while waiting: no store, and no wait without end
    // This opener never succeeds, so the call can only come back because stop is set, and the null
    // pointer tells the caller that there is no store.
    EXPECT_FALSE(server::open_with_backoff(
        []() -> std::unique_ptr<server::BoardStore> { throw std::runtime_error("x"); }, stop, backoff));
}

TEST(Operator, MetricsCountRequestsRefusalsAndTheQueue) {
    BoardServer srv(BoardServer::Kind::Sqlite, roomy_limits());
    srv.get("/v1/board/top");
    srv.get("/v1/board/top");
    // The id is well formed but unknown, so the route matches and answers 404. The page counts it
    // under {id}, not under the id itself, which keeps one series per route however many players
    // there are.
    srv.get("/v1/players/" + std::string(32, 'a') + "/best", 404);
    // The wrong content type is counted twice over: as a 415 on its route and as a refusal with
    // its reason.
    srv.http().Post("/v1/players", "", "text/plain");
    auto res = srv.http().Get("/metrics");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // rfind with position 0 tests for a prefix, so parameters may follow the version.
    EXPECT_EQ(res->get_header_value("Content-Type").rfind("text/plain; version=0.0.4", 0), 0u);
    const std::string& page = res->body;
    for (const char* series : {
             "lb_http_requests_total{route=\"/v1/board/top\",method=\"GET\",status=\"200\"} 2",
             "lb_http_requests_total{route=\"/v1/players/{id}/best\",method=\"GET\",status=\"404\"} 1",
             "lb_http_requests_total{route=\"/v1/players\",method=\"POST\",status=\"415\"} 1",
             "lb_refusals_total{reason=\"content_type\"} 1",
             "lb_http_request_seconds_count{route=\"/v1/board/top\"} 2",
             "lb_http_request_seconds_bucket{route=\"/v1/board/top\",le=\"+Inf\"} 2",
             "lb_verify_seconds_count 0",
             "lb_verify_queue_depth 0",
             "# TYPE lb_verify_seconds histogram",
         })
        EXPECT_NE(page.find(std::string(series) + "\n"), std::string::npos) << series << "\n" << page;
    EXPECT_GT(page.find("lb_verify_workers_alive "), 0u);
    EXPECT_EQ(page.find("lb_queue_"), std::string::npos) << "no shared queue on SQLite";
    // Every line is a comment or one sample: a name, its labels in braces, a space, a number.
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("# ", 0) == 0) continue;
        // The last space is the one before the number, so a space within a label value does no
        // harm.
        const size_t space = line.rfind(' ');
        ASSERT_NE(space, std::string::npos) << line;
        const std::string series = line.substr(0, space), value = line.substr(space + 1);
        size_t used = 0;
        EXPECT_NO_THROW(std::stod(value, &used)) << line;
        // stod stops quietly at the first character it can't use: "2x" would give 2 with used at
        // 1. Comparing with the full length demands that the whole value is a number.
        EXPECT_EQ(used, value.size()) << line;
        const size_t brace = series.find('{');
        // Without labels brace is npos, and substr then takes the whole series as the name.
        const std::string name = series.substr(0, brace);
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string::npos) << line;
        EXPECT_TRUE(brace == std::string::npos || series.back() == '}') << line;
    }
}

}  // namespace lb::test
