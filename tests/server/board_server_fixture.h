// A leaderboard server of the test's own: a board (SQLite in a temporary file, or Redis on a
// redis-server of the test's own with a verification worker in a thread), the service, and
// HTTP on a free port of 127.0.0.1, with a client for it.
#pragma once
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "replay/base64url.h"
#include "server/board_service.h"
#include "server/http_api.h"
#include "server/redis_board_store.h"
#include "server/sqlite_board_store.h"
#include "tests/server/redis_fixture.h"
#include "tests/temp_folder.h"

namespace lb::test {

using nlohmann::json;

struct TestPlayer {
    std::string id, token;
};

// The secret of the test boards' daily seeds.
inline const server::DailyKey& test_daily_key() {
    static const server::DailyKey key("the test boards' daily secret");
    return key;
}

class BoardServer {
public:
    enum class Kind { Sqlite, Redis };

    // `port` 0: a free one. `today`: the server's UTC day (unset: the system clock). The days'
    // seeds are keyed by test_daily_key(), so a test can play the seed the board serves.
    BoardServer(Kind kind, server::ServerLimits limits, int port = 0, std::function<int32_t()> today = {}) {
        if (kind == Kind::Redis) {
            redis_ = std::make_unique<RedisServer>();
            if (!redis_->up()) {
                why_not_ = redis_->why_not();
                return;
            }
            store_ = std::make_unique<server::RedisBoardStore>(redis_->address(), "test");
        } else {
            folder_ = std::make_unique<TempFolder>("lb_server");
            store_ = std::make_unique<server::SqliteBoardStore>((*folder_ / "board.db").string());
        }
        start(limits, port, std::move(today));
    }
    // On a store of the test's own (one that fails on purpose).
    BoardServer(std::unique_ptr<server::BoardStore> store, server::ServerLimits limits) : store_(std::move(store)) {
        start(limits, 0, {});
    }
    ~BoardServer() {
        if (api_) api_->stop();
        if (serving_.joinable()) serving_.join();
        stop_ = true;
        if (worker_.joinable()) worker_.join();
        api_.reset();
        service_.reset();
        store_.reset();
        folder_.reset();
    }

    bool up() const { return store_ != nullptr; }
    const std::string& why_not() const { return why_not_; }
    int port() const { return port_; }
    httplib::Client& http() { return *client_; }
    server::BoardStore& store() { return *store_; }
    server::BoardService& service() { return *service_; }
    server::HttpApi& api() { return *api_; }

private:
    void start(const server::ServerLimits& limits, int port, std::function<int32_t()> today) {
        service_ = std::make_unique<server::BoardService>(*store_, limits, std::move(today), test_daily_key());
        if (store_->has_queue()) worker_ = std::thread([this] { service_->run_worker("test-worker", stop_); });
        api_ = std::make_unique<server::HttpApi>(*service_);
        port_ = port == 0 ? api_->bind_any("127.0.0.1") : api_->bind("127.0.0.1", port) ? port : -1;
        serving_ = std::thread([this] { api_->serve_bound(); });
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
        client_->set_read_timeout(30, 0);
        for (int i = 0; i < 200 && !api_->running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

public:
    TestPlayer register_player() {
        auto res = client_->Post("/v1/players", "", "application/json");
        EXPECT_TRUE(res && res->status == 201) << (res ? res->body : "no answer");
        if (!res || res->status != 201) return {};
        auto body = json::parse(res->body);
        return {body["id"], body["token"]};
    }
    // `via`: a client of the caller's own (one per thread), else the fixture's.
    // `board`: sent when not empty.
    httplib::Result submit(const TestPlayer& p, int64_t score, const std::string& replay, const std::string& token = {},
                           httplib::Client* via = nullptr, const std::string& board = {}) {
        json body{{"player", p.id},
                  {"score", score},
                  {"replay", to_base64url(std::vector<uint8_t>(replay.begin(), replay.end()))}};
        if (!board.empty()) body["board"] = board;
        httplib::Headers h{{"Authorization", "Bearer " + (token.empty() ? p.token : token)}};
        return (via ? *via : *client_).Post("/v1/scores", h, body.dump(), "application/json");
    }
    // A submission's final answer: the status of the request, or of its verification when it
    // was queued (200 accepted, 422 refused), with the body that said so.
    std::pair<int, json> submit_and_wait(const TestPlayer& p, int64_t score, const std::string& replay,
                                         const std::string& token = {}, httplib::Client* via = nullptr,
                                         const std::string& board = {}) {
        httplib::Client& c = via ? *via : *client_;
        auto res = submit(p, score, replay, token, &c, board);
        if (!res) return {0, {}};
        json body = json::parse(res->body, nullptr, false);
        if (res->status != 202) return {res->status, body};
        const std::string sid = body["submission"];
        for (int i = 0; i < 1000; ++i) {
            auto st = c.Get("/v1/submissions/" + sid);
            if (!st) return {0, {}};
            json s = json::parse(st->body);
            if (s["state"] == "accepted") return {200, s};
            if (s["state"] == "refused") return {422, json{{"error", s["reason"]}}};
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {0, {}};
    }
    json get(const std::string& path, int expect = 200) {
        auto res = client_->Get(path);
        EXPECT_TRUE(res) << path;
        if (!res) return {};
        EXPECT_EQ(res->status, expect) << path << ": " << res->body;
        return json::parse(res->body, nullptr, false);
    }

private:
    std::unique_ptr<RedisServer> redis_;
    std::unique_ptr<TempFolder> folder_;  // the SQLite board's file
    std::string why_not_;
    std::unique_ptr<server::BoardStore> store_;
    std::unique_ptr<server::BoardService> service_;
    std::unique_ptr<server::HttpApi> api_;
    std::atomic<bool> stop_{false};
    std::thread worker_, serving_;
    int port_ = -1;
    std::unique_ptr<httplib::Client> client_;
};

// Limits that leave the rates out of the way of tests about something else.
inline server::ServerLimits roomy_limits() {
    server::ServerLimits l;
    l.address_per_second = l.address_burst = 1e6;
    l.submit_per_second = l.submit_burst = 1e6;
    l.register_per_second = l.register_burst = 1e6;
    return l;
}

}  // namespace lb::test
