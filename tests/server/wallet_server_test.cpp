// The wallet over HTTP, on both back ends: a verified game puts in exactly the coins it
// collected, once, and its reward twice those once more; purchases pay the game's prices and a
// retry is applied once; and a table of hostile requests to the wallet's routes (forged request
// ids, prices sent by the client, replays of purchases, other players' games) each gets a clear
// refusal while the wallet stays as it was.
#include <gtest/gtest.h>

#include "replay/replay_player.h"
#include "tests/replay/bot_game.h"
#include "tests/server/board_server_fixture.h"

namespace lb::test {

namespace {

// The game is played at the first call and then shared by every later one in the process, so both
// back ends are sent the very same replay and the bot plays only once.
const BotGame& coin_game() {
    static const BotGame g = play_one_game(3, 60, 1.0 / 60, false);
    return g;
}

std::string bytes_of(const Replay& r) {
    auto b = encode_replay(r);
    return std::string(b.begin(), b.end());
}

}  // namespace

// Each test gets a server of its own on the back end named by its parameter, so wallets and
// request ids from one test cannot reach another. The helpers speak HTTP as a given player and
// turn the answers into JSON for the test bodies to compare.
class WalletServerTest : public ::testing::TestWithParam<BoardServer::Kind> {
protected:
    std::unique_ptr<BoardServer> server;
    // A skip raised in SetUp keeps the test body from running, so the bodies use `server` without
    // asking again whether its back end came up.
    void SetUp() override {
        server = std::make_unique<BoardServer>(GetParam(), roomy_limits());
        if (!server->up()) GTEST_SKIP() << server->why_not();
    }
    httplib::Headers auth(const TestPlayer& p) { return {{"Authorization", "Bearer " + p.token}}; }
    // No answer at all gives status 0, which no HTTP answer has, so a comparison with any expected
    // status fails instead of reading a missing result. The parse is told not to throw: a body
    // that is not JSON comes back as a discarded value.
    std::pair<int, json> post(const TestPlayer& p, const std::string& route, const json& body) {
        auto res = server->http().Post("/v1/players/" + p.id + route, auth(p), body.dump(), "application/json");
        if (!res) return {0, {}};
        return {res->status, json::parse(res->body, nullptr, false)};
    }
    // A bad answer is recorded as a failure here but does not end the test; the caller goes on
    // with whatever JSON came back, or with an empty value.
    json wallet(const TestPlayer& p) {
        auto res = server->http().Get("/v1/players/" + p.id + "/wallet", auth(p));
        EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
        return res ? json::parse(res->body, nullptr, false) : json{};
    }
    // The game sent and verified; the game's digest its answer named.
    std::string send_game(const TestPlayer& p, const BotGame& g) {
        // 200 means the verdict is already in, 202 that the replay was queued. Both carry the
        // game's digest, and waiting out the queue lets callers look at the wallet straight
        // afterwards on either path.
        auto res = server->submit(p, g.score, bytes_of(g.replay));
        EXPECT_TRUE(res && (res->status == 200 || res->status == 202)) << (res ? res->body : "no answer");
        // A missing digest becomes an empty string, which the caller's check for 64 characters
        // then catches.
        const std::string game = res ? json::parse(res->body).value("game", "") : "";
        if (res && res->status == 202) {  // a queue: wait for the worker's verdict
            const std::string sid = json::parse(res->body)["submission"];
            // At most 1000 polls 10 ms apart, so about 10 s of waiting. Running out is not
            // reported here; it shows in the caller's check of the coins.
            for (int i = 0; i < 1000 && server->get("/v1/submissions/" + sid)["state"] == "queued"; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return game;
    }
};

// The order matters: the game must be credited before its reward can be claimed, and the stranger
// tries before the owner does, so that refusal cannot come from the reward having been claimed
// already.
TEST_P(WalletServerTest, AVerifiedGameEarnsItsCoinsOnceAndItsRewardOnce) {
    const BotGame& g = coin_game();
    // The expected coins come from verifying the same replay in the test itself, so the server's
    // credit is held against the replay and not against the server's own answer.
    const int32_t collected = verify_replay(g.replay).coins;
    ASSERT_GT(collected, 0) << "the bot's game must collect coins for this test to mean anything";
    TestPlayer p = server->register_player();
    EXPECT_EQ(wallet(p)["coins"], 0);
    const std::string game = send_game(p, g);
    ASSERT_EQ(game.size(), 64u);
    const json progress = wallet(p);
    EXPECT_EQ(progress["coins"], collected);
    EXPECT_EQ(progress["best"], g.score) << "the progress a device syncs to holds the best";
    EXPECT_EQ(progress["day_best"], 0);
    send_game(p, g);  // the same game again: on the board already, and earns nothing more
    EXPECT_EQ(wallet(p)["coins"], collected);

    TestPlayer other = server->register_player();
    EXPECT_EQ(post(other, "/rewards", {{"game", game}}).first, 404) << "a reward for another's game";
    auto [status, body] = post(p, "/rewards", {{"game", game}});
    EXPECT_EQ(status, 200) << body;
    // The reward adds twice the game's coins to those already there: a game of 7 coins would add
    // 14 and leave 21.
    EXPECT_EQ(body["added"], 2 * collected);
    EXPECT_EQ(body["coins"], 3 * collected);
    EXPECT_EQ(post(p, "/rewards", {{"game", game}}).first, 409) << "a reward claimed twice";
    EXPECT_EQ(wallet(p)["coins"], 3 * collected);
    EXPECT_EQ(wallet(other)["coins"], 0);
}

// One good purchase sets a known state of 70 coins and one costume; every later request must leave
// exactly that behind, which the checks after the table confirm.
TEST_P(WalletServerTest, PurchasesPayTheGamesPricesAndHostileOnesChangeNothing) {
    TestPlayer p = server->register_player(), other = server->register_player();
    const int64_t coins = 100;  // a game's worth, put in as a verified game puts it
    // The coins go straight into the store, so the balance is a round 100 that does not depend on
    // how a bot played.
    server->wallets().credit_game(p.id, std::string(64, 'c'), coins, {});

    auto bought = post(p, "/purchases", {{"request", "good-purchase-0001"}, {"good", "costume:1"}});
    ASSERT_EQ(bought.first, 200) << bought.second;
    EXPECT_EQ(bought.second["coins"], coins - 30);
    EXPECT_EQ(bought.second["repeated"], false);

    // `who` is a reference, so the players must outlive the table; `what` names the row in each
    // failure message.
    struct Hostile {
        const char* what;
        const TestPlayer& who;
        std::string token;  // empty: the player's own
        json body;
        int status;
    };
    const std::string wrong = std::string(43, 'A');
    // The rows run in order against one server and build on the purchase above. Rows that test
    // something other than a reused id carry a fresh one, so their refusal comes from the fault
    // they name. The row for `other` expects 422, not a repeat: a request id belongs to its
    // player, and that player has no coins.
    const Hostile table[] = {
        {"the same purchase again (a retry)", p, "", {{"request", "good-purchase-0001"}, {"good", "costume:1"}}, 200},
        {"its request id for another good", p, "", {{"request", "good-purchase-0001"}, {"good", "costume:2"}}, 409},
        {"a costume owned already", p, "", {{"request", "good-purchase-0002"}, {"good", "costume:1"}}, 422},
        {"a price sent with it", p, "", {{"request", "good-purchase-0003"}, {"good", "costume:2"}, {"price", 0}}, 400},
        {"a negative price", p, "", {{"request", "good-purchase-0004"}, {"good", "costume:2"}, {"price", -500}}, 400},
        {"more than the wallet holds", p, "", {{"request", "good-purchase-0005"}, {"good", "costume:39"}}, 422},
        {"a request id too short", p, "", {{"request", "abc"}, {"good", "costume:2"}}, 400},
        {"a request id of SQL", p, "", {{"request", "x'); DELETE FROM wallets;--"}, {"good", "costume:2"}}, 400},
        {"a request id of 65 bytes", p, "", {{"request", std::string(65, 'r')}, {"good", "costume:2"}}, 400},
        {"a request id as a number", p, "", {{"request", 1234567890123456789}, {"good", "costume:2"}}, 400},
        {"another player's request id with a wrong token",
         p,
         wrong,
         {{"request", "good-purchase-0001"}, {"good", "costume:1"}},
         401},
        {"another's request id replayed by a player without coins",
         other,
         "",
         {{"request", "good-purchase-0001"}, {"good", "costume:1"}},
         422},
        {"costume 0, everyone's", p, "", {{"request", "good-purchase-0006"}, {"good", "costume:0"}}, 400},
        {"costume 41, none such", p, "", {{"request", "good-purchase-0007"}, {"good", "costume:41"}}, 400},
        {"costume 01", p, "", {{"request", "good-purchase-0008"}, {"good", "costume:01"}}, 400},
        {"costume -3", p, "", {{"request", "good-purchase-0009"}, {"good", "costume:-3"}}, 400},
        {"an item of no such name", p, "", {{"request", "good-purchase-0010"}, {"good", "item:coins"}}, 400},
        {"colours in upper case",
         p,
         "",
         {{"request", "good-purchase-0011"}, {"good", "colours:FFFFFF,000000,111111,222222,333333"}},
         400},
        {"four colours",
         p,
         "",
         {{"request", "good-purchase-0012"}, {"good", "colours:ffffff,000000,111111,222222"}},
         400},
        {"no good", p, "", {{"request", "good-purchase-0013"}}, 400},
    };
    // A wrong status is noted and the loop goes on, so one run shows every row that fails; only a
    // missing answer stops it.
    for (const Hostile& h : table) {
        const httplib::Headers headers{{"Authorization", "Bearer " + (h.token.empty() ? h.who.token : h.token)}};
        auto res =
            server->http().Post("/v1/players/" + h.who.id + "/purchases", headers, h.body.dump(), "application/json");
        ASSERT_TRUE(res) << h.what;
        EXPECT_EQ(res->status, h.status) << h.what << ": " << res->body;
        const json answer = json::parse(res->body, nullptr, false);
        // The retry is the one row that succeeds, so it has no error to explain; all the others
        // must give a reason that is not empty.
        if (h.status != 200) {
            EXPECT_FALSE(answer.value("error", "").empty()) << h.what << " says why";
        }
    }
    // The balance must be 100 - 30 = 70. The retry answered 200 like the first purchase, so only
    // this check shows that it was not charged again, which would have left 40.
    const json after = wallet(p);
    EXPECT_EQ(after["coins"], coins - 30) << "only the one purchase was paid for";
    // Only the bought costume is listed: number 0, which everyone has, is not among them.
    EXPECT_EQ(after["costumes"], json::array({1}));
    EXPECT_EQ(wallet(other)["coins"], 0);
    EXPECT_EQ(wallet(other)["costumes"], json::array());

    // The right player id with a wrong token: knowing an id is not enough to read its wallet.
    const TestPlayer stranger{p.id, wrong};
    EXPECT_EQ(server->http().Get("/v1/players/" + p.id + "/wallet", auth(stranger))->status, 401);
    // A game name of the wrong form is a bad request (400), while the next one has the right form
    // but matches no game of this player (404).
    EXPECT_EQ(post(p, "/rewards", {{"game", "x' OR '1'='1"}}).first, 400);
    EXPECT_EQ(post(p, "/rewards", {{"game", std::string(64, 'f')}}).first, 404) << "a game nobody sent";
    EXPECT_EQ(wallet(p)["coins"], coins - 30);
}

// Every test of the suite runs once for each back end, and one whose server cannot start is
// skipped without holding back the other.
INSTANTIATE_TEST_SUITE_P(Backends, WalletServerTest,
                         ::testing::Values(BoardServer::Kind::Sqlite, BoardServer::Kind::Redis),
                         [](const ::testing::TestParamInfo<BoardServer::Kind>& p) {
                             // The returned name ends the test's full name, so a failure tells its
                             // back end; GoogleTest takes only letters, digits and underscores
                             // here.
                             return p.param == BoardServer::Kind::Sqlite ? std::string("SQLite") : std::string("Redis");
                         });

}  // namespace lb::test
