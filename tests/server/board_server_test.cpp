// The leaderboard server over HTTP, on both boards: a verified game enters, a forged one never
// does, the best stays the best under concurrent submissions, and a headless bot game from the
// command line's own --save-replay reaches the board.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include "app/file_replay_store.h"
#include "app/headless_run.h"
#include "tests/replay/bot_game.h"
#include "tests/server/board_server_fixture.h"

namespace lb::test {

namespace {

// Runs the same four tests against each kind of board by taking the kind as the suite's parameter.
// SetUp starts a new server per test, so a test begins with an empty board and registers its own
// players. The tests encode games to bytes with this helper, send them with a claimed score, wait
// for the final answer where verification may be queued, then read the board back with GET
// requests. Two games serve as material: a kept recording and a second one played on first use.
std::string bytes_of(const Replay& r) {
    auto b = encode_replay(r);
    return std::string(b.begin(), b.end());
}

// A second whole game with another score, made once per test process.
const BotGame& other_game() {
    // A function-local static is initialised once even when threads race to it, and the reference
    // stays valid until the process exits, so both runs of the suite share one game.
    static const BotGame g = play_one_game(3, 60, 1.0 / 60, false);
    return g;
}

}  // namespace

class BoardServerTest : public ::testing::TestWithParam<BoardServer::Kind> {
protected:
    std::unique_ptr<BoardServer> server;
    void SetUp() override {
        // Roomy limits matter here: the tests send bursts from one address, which ordinary rates
        // could turn away before the game is looked at.
        server = std::make_unique<BoardServer>(GetParam(), roomy_limits());
        // When Redis is not up, the server's constructor returns before it makes the service or
        // the client, so a test body would dereference null pointers. Skipping here keeps the body
        // from running.
        if (!server->up()) GTEST_SKIP() << server->why_not();
    }
};

TEST_P(BoardServerTest, HeadlessBotGameReachesTheBoard) {
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    const auto dir = std::filesystem::temp_directory_path() / ("lb_e2e_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    HeadlessOptions o;
    o.draw = false;
    o.autoplay = true;
    o.bot.miss_chance = 0.03;
    o.seed = 4;
    o.seconds = 60;
    o.save_replay_path = (dir / "game.lbr").string();
    std::ostringstream err;
    ASSERT_EQ(run_headless(o, err), 0) << err.str();
    std::vector<uint8_t> bytes;
    std::string error;
    Replay game;
    ASSERT_TRUE(read_replay_file(o.save_replay_path, bytes, 1 << 20, error) && decode_replay(bytes, game, error))
        << error;
    // The replay is in memory as bytes and as a decoded game by now, so the folder can go before
    // the server is involved.
    std::filesystem::remove_all(dir);

    TestPlayer p = server->register_player();
    auto named = server->http().Put("/v1/players/" + p.id + "/name", {{"Authorization", "Bearer " + p.token}},
                                    json{{"name", "트럭 Kim"}}.dump(), "application/json");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->status, 200) << named->body;
    // The score sent is the one the decoded file claims. A 200 means accepted on either path:
    // answered at once, or polled after a 202.
    auto [status, body] = server->submit_and_wait(p, game.final_score, std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(status, 200) << body.dump();

    json top = server->get("/v1/board/top?n=10");
    ASSERT_EQ(top["rows"].size(), 1u);
    EXPECT_EQ(top["rows"][0]["id"], p.id);
    EXPECT_EQ(top["rows"][0]["name"], "트럭 Kim");
    EXPECT_EQ(top["rows"][0]["score"], game.final_score);
    EXPECT_EQ(server->get("/v1/players/" + p.id + "/best")["rank"], 1);
    EXPECT_EQ(server->get("/v1/board/around/" + p.id + "?n=3")["rows"].size(), 1u);
    json replay = server->get("/v1/players/" + p.id + "/replay");
    // Decoding gives an optional, and an empty one compares unequal to the bytes, so text that is
    // not base64url fails here too.
    EXPECT_EQ(from_base64url(replay["replay"].get<std::string>()), bytes) << "the replay behind the row";
}

TEST_P(BoardServerTest, ForgedScoresAreRefusedAndNothingIsStored) {
    const std::string kept = kept_bot_game_bytes();
    Replay game;
    std::string error;
    ASSERT_TRUE(decode_replay(std::vector<uint8_t>(kept.begin(), kept.end()), game, error)) << error;
    TestPlayer cheat = server->register_player(), honest = server->register_player();

    // Each forgery alters its own copy, so `game` keeps the true score for the rows below and for
    // the honest attempt at the end.
    Replay raised = game;
    raised.final_score += 5000;  // the replay's own claim edited along with the request's
    Replay edited = game;
    // Mirrors each touch across the screen in the replay's scaled units: at a full width of 1000,
    // x = 200 becomes 800, while 500 stays put.
    for (auto& f : edited.frames)
        for (auto& t : f.touches) t.x = edited.start.screen_w * kReplayPositionScale - t.x;
    Replay cut = game;
    // Keeps the first third of the frames, so 3000 frames become 1000, while the claimed final
    // score stays that of the whole game.
    cut.frames.resize(cut.frames.size() / 3);

    struct Forgery {
        const char* what;
        int64_t score;
        std::string replay;
        std::string token;
        int status;
    };
    // The first row makes request and replay disagree; the second makes them agree on a false
    // score, so comparing the two is not enough to refuse it. An empty token means the player's
    // own is sent. The last two rows carry a genuine game and score, which leaves the token as the
    // sole ground for the 401.
    const Forgery forged[] = {
        {"score raised", game.final_score + 1000, kept, {}, 422},
        {"replay's claim and score raised", raised.final_score, bytes_of(raised), {}, 422},
        {"touches edited", game.final_score, bytes_of(edited), {}, 422},
        {"game cut short", game.final_score, bytes_of(cut), {}, 422},
        {"another player's token", game.final_score, kept, honest.token, 401},
        {"a made-up token", game.final_score, kept, std::string(43, 'A'), 401},
    };
    for (const auto& f : forged) {
        SCOPED_TRACE(f.what);
        auto [status, body] = server->submit_and_wait(cheat, f.score, f.replay, f.token);
        EXPECT_EQ(status, f.status) << body.dump();
        // Holds for queued refusals as well, because submit_and_wait puts the verification's
        // reason under the same key.
        EXPECT_TRUE(body.contains("error")) << body.dump();
    }
    EXPECT_EQ(server->store().players_ranked(kAllTimeBoard), 0);
    EXPECT_EQ(server->get("/v1/board/top")["rows"].size(), 0u);
    server->get("/v1/players/" + cheat.id + "/best", 404);

    // The same player sends the same recording again, which shows that the refusals barred neither
    // of them.
    auto [status, body] = server->submit_and_wait(cheat, game.final_score, kept);
    EXPECT_EQ(status, 200) << "the true score still enters: " << body.dump();
}

TEST_P(BoardServerTest, ConcurrentSubmissionsOfOnePlayerKeepTheBest) {
    const std::string low = kept_bot_game_bytes();
    Replay low_game;
    std::string error;
    ASSERT_TRUE(decode_replay(std::vector<uint8_t>(low.begin(), low.end()), low_game, error));
    const BotGame& high = other_game();
    // With equal scores the test could not tell which game was kept.
    ASSERT_NE(high.score, low_game.final_score);
    // `high` and `low` are only names; either game may have the better score. This flag says which
    // one does.
    const bool high_first = high.score > low_game.final_score;
    const int64_t best = std::max<int64_t>(high.score, low_game.final_score);

    TestPlayer p = server->register_player();
    std::vector<std::thread> senders;
    std::atomic<int> accepted{0};
    for (int t = 0; t < 6; ++t)
        senders.emplace_back([&, t] {
            httplib::Client c("127.0.0.1", server->port());
            c.set_read_timeout(30, 0);
            // Even threads send the better game whichever it is. If `high` is better, t = 0 gives
            // true == true and sends it; if not, t = 0 gives true == false and sends `low`. Three
            // threads send each game, so worse scores can arrive after the best.
            const bool send_high = (t % 2 == 0) == high_first;
            const std::string& bytes = send_high ? bytes_of(high.replay) : low;
            const int64_t score = send_high ? high.score : low_game.final_score;
            // A lower score still counts as accepted: 200 says the game was verified, not that it
            // became the player's best. Hence six are expected below.
            if (server->submit_and_wait(p, score, bytes, {}, &c).first == 200) ++accepted;
        });
    for (auto& s : senders) s.join();
    EXPECT_EQ(accepted, 6);
    json row = server->get("/v1/players/" + p.id + "/best");
    EXPECT_EQ(row["score"], best);
    json replay = server->get("/v1/players/" + p.id + "/replay");
    Replay kept;
    auto bytes = from_base64url(replay["replay"].get<std::string>());
    ASSERT_TRUE(bytes && decode_replay(*bytes, kept, error));
    EXPECT_EQ(kept.final_score, best) << "the replay behind the best is the best's";
}

// A game belongs to the player who sent it first: the same game from anyone else, however its
// replay was re-dressed and on whichever board, is a 409 and ranks nowhere.
TEST_P(BoardServerTest, AGameIsItsFirstSendersOnEveryBoard) {
    const std::string kept = kept_bot_game_bytes();
    Replay game;
    std::string error;
    ASSERT_TRUE(decode_replay(std::vector<uint8_t>(kept.begin(), kept.end()), game, error)) << error;
    TestPlayer owner = server->register_player(), thief = server->register_player();
    ASSERT_EQ(server->submit_and_wait(owner, game.final_score, kept).first, 200);

    // Lower ids win ties, so a thief of either id would otherwise take or share the owner's rank.
    json stolen = server->get("/v1/players/" + owner.id + "/replay");
    const auto bytes = from_base64url(stolen["replay"].get<std::string>());
    ASSERT_TRUE(bytes);
    Replay dressed = game;
    // Changes only start settings and leaves the frames alone, so the encoded bytes differ while
    // the play is the same.
    dressed.start.korean = !dressed.start.korean;
    dressed.start.coins += 100;
    struct Theft {
        const char* what;
        std::string replay;
        std::string board;
    } thefts[] = {
        {"the replay as served", std::string(bytes->begin(), bytes->end()), {}},
        {"re-dressed", bytes_of(dressed), {}},
    };
    for (const auto& t : thefts) {
        SCOPED_TRACE(t.what);
        // Uses submit rather than submit_and_wait because the 409 must be the answer to the
        // request itself, even on a board that queues verification.
        auto res = server->submit(thief, game.final_score, t.replay, {}, nullptr, t.board);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 409) << res->body;
    }
    server->get("/v1/players/" + thief.id + "/best", 404);
    EXPECT_EQ(server->get("/v1/board/top")["rows"].size(), 1u);
    EXPECT_EQ(server->submit_and_wait(owner, game.final_score, kept).first, 200) << "the owner may send it again";
    // The refused thefts leave the thief's account usable, and this game has no earlier sender on
    // this server.
    EXPECT_EQ(server->submit_and_wait(thief, other_game().score, bytes_of(other_game().replay)).first, 200)
        << "the thief's own game still enters";
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardServerTest,
                         ::testing::Values(BoardServer::Kind::Sqlite, BoardServer::Kind::Redis),
                         [](const ::testing::TestParamInfo<BoardServer::Kind>& p) {
                             // Names the runs by store instead of by index, which makes them
                             // readable in reports and filters.
                             return p.param == BoardServer::Kind::Sqlite ? std::string("SQLite") : std::string("Redis");
                         });

}  // namespace lb::test
