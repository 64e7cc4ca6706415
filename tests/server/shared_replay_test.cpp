// Replays players share through the board: kept under a short code only when they play to the
// score they recorded, within the size and rate bounds of every other route, on both boards.
#include <gtest/gtest.h>

#include "replay/replay_player.h"
#include "tests/replay/bot_game.h"
#include "tests/server/board_server_fixture.h"

namespace lb::test {

namespace {

// Sends the raw replay bytes as base64url in the JSON field "replay". The result is empty when no
// response came back at all.
httplib::Result share(BoardServer& s, const std::string& bytes) {
    json body{{"replay", to_base64url(std::vector<uint8_t>(bytes.begin(), bytes.end()))}};
    return s.http().Post("/v1/replays", body.dump(), "application/json");
}

std::string bytes_of(const Replay& r) {
    auto b = encode_replay(r);
    return std::string(b.begin(), b.end());
}

}  // namespace

// Runs each test once per board kind, which GetParam() gives. The server stays null until a test
// calls start(), as the limits differ between tests and must be known when it is built.
class SharedReplayTest : public ::testing::TestWithParam<BoardServer::Kind> {
protected:
    std::unique_ptr<BoardServer> server;
    void start(server::ServerLimits limits) {
        server = std::make_unique<BoardServer>(GetParam(), limits);
        if (!server->up()) GTEST_SKIP() << server->why_not();
    }
};

TEST_P(SharedReplayTest, AVerifiedReplayComesBackByItsCodeAndPlaysToItsScore) {
    start(roomy_limits());
    const std::string kept = kept_bot_game_bytes();
    auto res = share(*server, kept);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 201) << res->body;
    const std::string code = json::parse(res->body)["code"];
    EXPECT_EQ(code.size(), 10u);

    json got = server->get("/v1/replays/" + code);
    auto bytes = from_base64url(got["replay"].get<std::string>());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), kept);
    Replay replay;
    std::string error;
    ASSERT_TRUE(decode_replay(*bytes, replay, error)) << error;
    EXPECT_EQ(verify_replay(replay).score, replay.final_score);
    EXPECT_EQ(got["score"], replay.final_score);

    // The same bytes again: a code derived from the content alone would repeat and fail the check
    // below.
    auto again = share(*server, kept);
    ASSERT_TRUE(again && again->status == 201);
    EXPECT_NE(json::parse(again->body)["code"], code) << "every share gets a code of its own";
    EXPECT_EQ(server->store().players_ranked(kAllTimeBoard), 0) << "sharing puts nothing on the board";

    // This has the ten characters of a real code, so it is merely unknown (404); "short" has five
    // and is malformed (400).
    server->get("/v1/replays/ZZZZZZZZZZ", 404);
    server->get("/v1/replays/short", 400);
}

TEST_P(SharedReplayTest, ForgedBrokenAndOversizedReplaysAreRefusedAndNothingIsKept) {
    server::ServerLimits limits = roomy_limits();
    start(limits);
    const std::string kept = kept_bot_game_bytes();
    Replay game;
    std::string error;
    // The forgeries start from a game that decodes, each with one thing changed, so a refusal can
    // be put down to that change.
    ASSERT_TRUE(decode_replay(std::vector<uint8_t>(kept.begin(), kept.end()), game, error)) << error;
    Replay raised = game;
    raised.final_score += 1000;
    Replay cut = game;
    // Integer division: 900 frames would become 300, while the recorded score stays that of the
    // whole game.
    cut.frames.resize(cut.frames.size() / 3);
    Replay other_rules = game;
    other_rules.start.rules_version += 1;

    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    auto body_of = [](const std::string& bytes) {
        return json{{"replay", to_base64url(std::vector<uint8_t>(bytes.begin(), bytes.end()))}}.dump();
    };
    // A replay that arrives but does not hold up gets 422, a body with no readable replay 400, and
    // one that is too large 413. The last body is only spaces, which is not JSON either, so its
    // 413 puts the size check before parsing.
    const Case cases[] = {
        {"its recorded score raised", body_of(bytes_of(raised)), 422},
        {"cut short", body_of(bytes_of(cut)), 422},
        {"another rules version", body_of(bytes_of(other_rules)), 422},
        {"random bytes", body_of("not a replay at all"), 422},
        {"not base64url", json{{"replay", "**"}}.dump(), 400},
        {"no replay", "{}", 400},
        {"over the replay limit", body_of(std::string(limits.replay.max_bytes + 1, 'x')), 413},
        {"over the body limit", std::string(limits.max_body_bytes + 10, ' '), 413},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto res = server->http().Post("/v1/replays", c.body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << res->body;
        // With false, parse returns a discarded value instead of throwing, and contains() is false
        // for that, so an answer that is not JSON passes too.
        EXPECT_FALSE(json::parse(res->body, nullptr, false).contains("code"));
    }
    EXPECT_EQ(server->store().shared_count(), 0);
}

TEST_P(SharedReplayTest, OneAddressSharesOnlySoOften) {
    server::ServerLimits limits = roomy_limits();
    // At 0.001 a second one more share takes 1000 seconds, so nothing refills during the test: the
    // burst of 2 passes and the third gets 429.
    limits.share_per_second = 0.001;
    limits.share_burst = 2;
    start(limits);
    const std::string kept = kept_bot_game_bytes();
    EXPECT_EQ(share(*server, kept)->status, 201);
    EXPECT_EQ(share(*server, kept)->status, 201);
    EXPECT_EQ(share(*server, kept)->status, 429);
    EXPECT_EQ(server->store().shared_count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Boards, SharedReplayTest,
                         ::testing::Values(BoardServer::Kind::Sqlite, BoardServer::Kind::Redis),
                         [](const ::testing::TestParamInfo<BoardServer::Kind>& p) {
                             // GoogleTest wants parameter names that are unique and free of spaces
                             // and punctuation.
                             return p.param == BoardServer::Kind::Sqlite ? std::string("SQLite") : std::string("Redis");
                         });

}  // namespace lb::test
