// How the server serves many at once: connections that are slow, idle or too many hold no
// player up; a request is bounded as a whole; replays are verified on threads of their own, so
// reads are answered while every verifier is busy; and an address may have only so much
// verification time.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

#include "gameplay/rules_version.h"
#include "server/http_api.h"
#include "server/metrics.h"
#include "server/verify_budget.h"
#include "tests/replay/bot_game.h"
#include "tests/server/board_server_fixture.h"

namespace lb::test {

namespace {

// A connection of the test's own to the server, for what no HTTP client would do.
class RawConnection {
public:
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        timeval patience{20, 0};  // a guard against a hang, never what a test measures
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    }
    ~RawConnection() { close(); }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    bool connected() const { return connected_; }
    bool send(const std::string& text) { return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) > 0; }
    // Everything the server sends until it closes the connection (or the guard runs out).
    std::string read_to_close(bool& closed) {
        std::string all;
        char buf[4096];
        ssize_t n;
        while ((n = ::recv(fd_, buf, sizeof buf, 0)) > 0) all.append(buf, size_t(n));
        closed = n == 0 || (n < 0 && errno == ECONNRESET);
        return all;
    }
    // True when the server has closed (or answered) within `ms`.
    bool readable_within(int ms) {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

std::string bytes_of(const Replay& r) {
    auto b = encode_replay(r);
    return std::string(b.begin(), b.end());
}

// A count in the metrics page: the value of the first line that begins with `series`.
double metric(BoardServer& srv, const std::string& series) {
    auto res = srv.http().Get("/metrics");
    if (!res) return -1;
    std::istringstream lines(res->body);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(series + " ", 0) == 0) return std::stod(line.substr(series.size() + 1));
    return -1;
}

// Waits until the series reaches `at_least`: what a connection's end counts may be counted
// just after the client has seen the end. The bound is only against a hang.
double metric_reaching(BoardServer& srv, const std::string& series, double at_least) {
    double v = metric(srv, series);
    for (int i = 0; i < 6000 && v < at_least; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        v = metric(srv, series);
    }
    return v;
}

}  // namespace

TEST(Serving, SlowConnectionsHoldNoPlayerUp) {
    server::ServerLimits limits = roomy_limits();
    limits.threads = 2;
    limits.read_timeout_seconds = 60;  // the deadline is far: only the way of serving lets the player in
    BoardServer srv(BoardServer::Kind::Sqlite, limits);
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 20; ++i) {
        slow.push_back(std::make_unique<RawConnection>(srv.port()));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->send("GET /v1/board/top HTTP/1.1\r\nHost: x\r\nX-Slow: a"));
    }
    auto res = srv.http().Get("/v1/board/top");
    ASSERT_TRUE(res) << "a player is answered while 20 connections send their headers slowly";
    EXPECT_EQ(res->status, 200);
}

TEST(Serving, ARequestIsBoundedAsAWholeAndAnIdleConnectionIsClosed) {
    server::ServerLimits limits = roomy_limits();
    limits.read_timeout_seconds = 1;
    limits.idle_timeout_seconds = 1;
    BoardServer srv(BoardServer::Kind::Sqlite, limits);

    // One header byte every 100 ms: each read is quick, the whole request never comes.
    RawConnection drip(srv.port());
    ASSERT_TRUE(drip.connected());
    const std::string request = "GET /v1/board/top HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(100, 'a');
    size_t sent = 0;
    bool closed = false;
    for (; sent < request.size() && !closed; ++sent) {
        if (!drip.send(request.substr(sent, 1))) break;
        if (drip.readable_within(100)) drip.read_to_close(closed);
    }
    EXPECT_TRUE(closed) << "the server closed the connection";
    EXPECT_LT(sent, request.size()) << "before the 10 s the request would have taken";

    // A kept-alive connection that asks once and then waits is closed.
    RawConnection idle(srv.port());
    ASSERT_TRUE(idle.send("GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n"));
    const std::string answer = idle.read_to_close(closed);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    EXPECT_TRUE(closed) << "closed after its idle time";
    EXPECT_GE(metric_reaching(srv, "lb_refusals_total{reason=\"request_deadline\"}", 1), 1);
    EXPECT_GE(metric_reaching(srv, "lb_refusals_total{reason=\"idle_timeout\"}", 1), 1);
    EXPECT_TRUE(srv.http().Get("/v1/health")) << "and serves the next client";
}

TEST(Serving, OneAddressHoldsOnlySoManyConnections) {
    server::ServerLimits limits = roomy_limits();
    limits.connections_per_address = 3;
    BoardServer srv(BoardServer::Kind::Sqlite, limits);
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<RawConnection>(srv.port()));
    RawConnection extra(srv.port());
    bool closed = false;
    const std::string answer = extra.read_to_close(closed);
    EXPECT_EQ(answer.rfind("HTTP/1.1 503", 0), 0u) << answer;
    EXPECT_NE(answer.find("too many connections"), std::string::npos);
    EXPECT_TRUE(closed);

    // One held connection goes: another may come in (once the server has seen it go).
    held[0]->close();
    bool served = false;
    for (int attempt = 0; attempt < 500 && !served; ++attempt) {
        RawConnection next(srv.port());
        next.send("GET /v1/health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        served = next.read_to_close(closed).rfind("HTTP/1.1 200", 0) == 0;
        if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(served);
    held.clear();
    EXPECT_GE(srv.api().metrics().refusals("connections_per_address"), 1);
}

// The verifier is held until the test lets it go, so "every verifier busy" is a state the
// test sees, not a race it hopes to win.
class HeldVerifier {
public:
    server::SubmissionState operator()(const server::Submission&) {
        std::unique_lock lock(mutex_);
        ++entered_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
        return {server::SubmissionState::Refused, "held and let go", 0};
    }
    void wait_for(int entered) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return entered_ >= entered; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int entered_ = 0;
    bool released_ = false;
};

TEST(Serving, ReadsAreAnsweredWhileEveryVerifierIsBusy) {
    server::ServerLimits limits = roomy_limits();
    limits.threads = 1;
    limits.verifiers = 2;
    limits.verify_queue = 1;
    BoardServer srv(BoardServer::Kind::Sqlite, limits);
    HeldVerifier held;
    srv.service().set_verifier([&](const server::Submission& s) { return held(s); });
    TestPlayer p = srv.register_player();
    const std::string game = kept_bot_game_bytes();

    std::vector<int> statuses(3, 0);
    std::vector<std::thread> senders;
    for (int i = 0; i < 3; ++i)
        senders.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", srv.port());
            c.set_read_timeout(60, 0);
            auto res = srv.submit(p, 5, game, {}, &c);
            statuses[size_t(i)] = res ? res->status : 0;
        });
    held.wait_for(2);
    const double waiting = metric_reaching(srv, "lb_verify_queue_depth", 1);
    if (waiting != 1) {
        held.release();
        for (auto& s : senders) s.join();
        FAIL() << "two verifying and one waiting; " << waiting << " waiting, answers " << statuses[0] << " "
               << statuses[1] << " " << statuses[2] << "\n"
               << srv.http().Get("/metrics")->body;
    }
    EXPECT_EQ(metric(srv, "lb_verify_busy"), 2);

    auto more = srv.submit(p, 5, game);  // no room: refused at once, not queued without end
    ASSERT_TRUE(more);
    EXPECT_EQ(more->status, 503) << more->body;
    EXPECT_TRUE(more->has_header("Retry-After"));
    // Reads, on the one serving thread, are answered all the same.
    srv.get("/v1/board/top");
    srv.get("/v1/health");
    srv.get("/v1/players/" + p.id + "/best", 404);

    held.release();
    for (auto& s : senders) s.join();
    EXPECT_EQ(statuses, (std::vector<int>{422, 422, 422})) << "each queued one answered in the end";
    EXPECT_EQ(srv.api().metrics().refusals("verify_queue_full"), 1);
}

TEST(Serving, AnAddressHasABudgetOfVerificationTime) {
    server::ServerLimits limits = roomy_limits();
    limits.share_per_second = limits.share_burst = 1e6;
    limits.verify_frames_burst = 1;  // the first game goes through; after it the address waits
    limits.verify_frames_per_second = 1e-6;
    BoardServer srv(BoardServer::Kind::Sqlite, limits);
    TestPlayer p = srv.register_player();
    const std::string game = kept_bot_game_bytes();
    EXPECT_EQ(srv.submit(p, 5, game)->status, 422) << "verified (and refused: not its score)";
    auto again = srv.submit(p, 5, game);
    EXPECT_EQ(again->status, 429) << again->body;
    auto share = srv.http().Post("/v1/replays", json{{"replay", to_base64url({game.begin(), game.end()})}}.dump(),
                                 "application/json");
    EXPECT_EQ(share->status, 429) << "sharing draws on the same budget";
    EXPECT_EQ(srv.submit(p, 5, "not a replay")->status, 422) << "a replay that does not decode costs nothing";
    srv.get("/v1/board/top");
}

// The budget counts what verifying costs: frames stepped and game time played.
TEST(Serving, TheBudgetCountsFramesAndGameTimeNotRequests) {
    using Clock = server::VerifyBudget::Clock;
    const Clock::time_point t0{};
    Replay runaway;  // the 53-byte replay of 216 000 frames of no time at all
    runaway.start.rules_version = kRulesVersion;
    ReplayFrame zero;
    zero.time_units = 0;
    zero.count = 216000;
    runaway.frames.push_back(zero);
    const auto cost = server::replay_cost(bytes_of(runaway), server::ServerLimits{}.replay);
    ASSERT_TRUE(cost);
    EXPECT_EQ(cost->frames, 216000u);
    EXPECT_EQ(cost->game_seconds, 0);

    const server::ServerLimits d;
    server::VerifyBudget budget(d.verify_seconds_per_second, d.verify_seconds_burst, d.verify_frames_per_second,
                                d.verify_frames_burst);
    int taken = 0;
    while (taken < 100 && budget.spend("a", *cost, t0)) ++taken;
    EXPECT_EQ(taken, 2) << "the frames run out, though the game time does not";
    EXPECT_TRUE(budget.spend("b", *cost, t0)) << "another address has its own";
    EXPECT_TRUE(budget.spend("a", *cost, t0 + std::chrono::seconds(1))) << "a little refilled: one more, in debt";
    EXPECT_FALSE(budget.spend("a", *cost, t0 + std::chrono::seconds(2))) << "and the debt is paid off first";
    EXPECT_TRUE(budget.spend("a", *cost, t0 + std::chrono::seconds(400))) << "which takes its time";

    const server::ReplayCost long_game{60, 1800};  // few frames, half an hour
    int long_taken = 0;
    while (long_taken < 100 && budget.spend("c", long_game, t0)) ++long_taken;
    EXPECT_EQ(long_taken, 4) << "the game time runs out, though the frames do not";
}

}  // namespace lb::test
