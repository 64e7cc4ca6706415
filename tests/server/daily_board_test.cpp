// The daily challenge's boards on the server, on both back ends: a day's board takes that
// day's game only (the seed the board serves for it, no items), sent on the day or the day
// after; anything else (the day's public seed among them) is refused with nothing stored, and
// the all-time board never sees a day's submission.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/random.h"
#include "services/daily_challenge.h"
#include "replay/replay_player.h"
#include "tests/replay/bot_game.h"
#include "tests/server/board_server_fixture.h"

namespace lb::test {

namespace {

// Plays bot games of one fixed day, sends them to a board server on each back end, and checks the
// replies and what the boards then hold. The two daily games are played once and shared by the
// cases that need them, while the fixture starts a server for each case and gives it a clock that
// reads `today`. A case moves time by assigning `today`, so the order of assignments and
// submissions decides which boards are open. The refusal cases work on copies of a game, or send
// it to a board or on a day that does not take it.
constexpr int32_t kDay = 20261224;

// The encoded replay as a string, the form in which the fixture's submit calls take it. Building
// it from the iterator pair keeps zero bytes that a C string would end at.
std::string bytes_of(const Replay& r) {
    auto b = encode_replay(r);
    return std::string(b.begin(), b.end());
}

// The seed the test boards serve for a day.
uint64_t served(int32_t day) { return test_daily_key().seed(day); }

// The day's challenge, from the title's daily button, with the three items bought before it.
const BotGame& daily_game() {
    // Played at the first call and reused for the rest of the process, as playing a whole game
    // takes far longer than reading one. The reference is to shared data, so a case that wants a
    // changed replay copies it first.
    static const BotGame g = play_one_daily_game(5, kDay, true, served(kDay));
    return g;
}

// Another player's game of the same day.
const BotGame& second_daily_game() {
    // The first argument differs from the one above, so the second player holds a game of their
    // own. The same bytes from a second player would be answered with 409.
    static const BotGame g = play_one_daily_game(6, kDay, false, served(kDay));
    return g;
}

// The day's game with another seed in its start (refused before it is played).
Replay seeded(const Replay& game, uint64_t seed) {
    // The change is made on a copy, so the shared game stays as it was played.
    Replay r = game;
    // The start holds the generator's state and not the seed itself, so the seed goes through
    // Random first. The touches and the score stay those of the original game.
    r.start.seed = Random(seed).state();
    return r;
}

}  // namespace

TEST(DailyReplay, RecordsTheServedSeedNoItemsAndPlaysBackToItsScore) {
    const BotGame& g = daily_game();
    ASSERT_GT(g.score, 0);
    EXPECT_EQ(g.replay.start.seed, Random(served(kDay)).state());
    EXPECT_NE(g.replay.start.seed, daily_generator_state(kDay)) << "not the public seed";
    // The game was played with the items bought, so these flags would be set if a daily game took
    // them along as a normal one may.
    EXPECT_FALSE(g.replay.start.truck_slow || g.replay.start.fever_more || g.replay.start.clear_bomb)
        << "bought, but not used by a daily game";
    // Plays the recorded touches again from the start. The score is compared only once the verdict
    // is ok.
    const ReplayVerdict v = verify_replay(g.replay);
    ASSERT_TRUE(v.ok) << v.error;
    EXPECT_EQ(v.score, g.score);
}

class DailyBoardTest : public ::testing::TestWithParam<BoardServer::Kind> {
protected:
    // Atomic because the server reads it through the clock callback while the test thread writes
    // it. It is declared before the server, so it is destroyed after it and the callback has a day
    // to read until the server is gone.
    std::atomic<int32_t> today{kDay};
    std::unique_ptr<BoardServer> server;
    void SetUp() override {
        server = std::make_unique<BoardServer>(GetParam(), roomy_limits(), 0, [this] { return today.load(); });
        // A skip in SetUp keeps the test's body from running, so a machine without this back end
        // reports a skip with its reason and not a failure.
        if (!server->up()) GTEST_SKIP() << server->why_not();
    }
    // The first ten rows of a board, returned as a copy because the reply they come from ends with
    // this call.
    json rows(const std::string& board) { return server->get("/v1/board/top?n=10&board=" + board)["rows"]; }
};

TEST_P(DailyBoardTest, TheDaysGameEntersTheDaysBoardOnTheDayAndTheDayAfter) {
    const BotGame& g = daily_game();
    // The board's name is made from the day, and stays the same below when the clock moves on.
    const std::string bytes = bytes_of(g.replay), board = daily_server_board(kDay);
    TestPlayer early = server->register_player(), late = server->register_player();
    auto [status, body] = server->submit_and_wait(early, g.score, bytes, {}, nullptr, board);
    ASSERT_EQ(status, 200) << body.dump();
    today = day_after(kDay);  // just past midnight: yesterday's game still counts
    const BotGame& g2 = second_daily_game();
    std::tie(status, body) = server->submit_and_wait(late, g2.score, bytes_of(g2.replay), {}, nullptr, board);
    ASSERT_EQ(status, 200) << body.dump();

    ASSERT_EQ(rows(board).size(), 2u);
    // A row keeps the day of sending and not the day of the board: on this one board the first
    // player's says 20261224 and the second's 20261225.
    EXPECT_EQ(server->get("/v1/players/" + early.id + "/best?board=" + board)["day"], kDay) << "the day it was sent";
    EXPECT_EQ(server->get("/v1/players/" + late.id + "/best?board=" + board)["day"], day_after(kDay));
    // The bots' scores are not known beforehand, so the leader is worked out here. At equal scores
    // the one who sent first leads, hence the >=.
    EXPECT_EQ(rows(board)[0]["id"], g.score >= g2.score ? early.id : late.id);
    EXPECT_EQ(rows(board)[0]["score"], std::max(g.score, g2.score));
    EXPECT_EQ(server->get("/v1/board/top?n=10")["rows"].size(), 0u) << "the all-time board is another";
    EXPECT_EQ(server->get("/v1/players/" + early.id + "/best?board=" + board)["score"], g.score);
    // The second argument is the status expected. Without a board in the query the route reads the
    // all-time board, where this player has nothing.
    server->get("/v1/players/" + early.id + "/best", 404);
    EXPECT_EQ(server->get("/v1/board/around/" + late.id + "?n=2&board=" + board)["rows"].size(), 2u);
    json replay = server->get("/v1/players/" + early.id + "/replay?board=" + board);
    // The stored replay must come back byte for byte as it was sent, so it can be played again.
    EXPECT_EQ(from_base64url(replay["replay"].get<std::string>()), std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// The owner has to be accepted before the thief sends, as the first accepted sender gets the game.
// The claim reaches across boards: the thief is refused on the all-time board too, although nobody
// has sent the game there yet.
TEST_P(DailyBoardTest, ADaysGameIsItsFirstSendersOnTheDaysBoardAndTheAllTimeOne) {
    const BotGame& g = daily_game();
    const std::string bytes = bytes_of(g.replay), board = daily_server_board(kDay);
    TestPlayer owner = server->register_player(), thief = server->register_player();
    ASSERT_EQ(server->submit_and_wait(owner, g.score, bytes, {}, nullptr, board).first, 200);
    for (const std::string& on : {board, std::string(kAllTimeBoard)}) {
        SCOPED_TRACE(on);
        // A plain submit is enough here, since the refusal is expected in the direct reply.
        auto res = server->submit(thief, g.score, bytes, {}, nullptr, on);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 409) << res->body;
    }
    EXPECT_EQ(rows(board).size(), 1u);
    // No board is named, so this goes to the all-time board. Owning the game on one board does not
    // stop its owner from entering it on the other.
    EXPECT_EQ(server->submit_and_wait(owner, g.score, bytes).first, 200) << "the owner's on the all-time board too";
    EXPECT_EQ(server->get("/v1/board/top?n=1")["rows"][0]["day"], kDay) << "the day the service's clock says";
}

TEST_P(DailyBoardTest, AnotherSeedAnotherDayOrItemsAreRefusedAndNothingIsStored) {
    const BotGame& g = daily_game();
    const std::string kept = kept_bot_game_bytes();
    Replay normal;
    std::string error;
    ASSERT_TRUE(decode_replay(std::vector<uint8_t>(kept.begin(), kept.end()), normal, error)) << error;
    // Each copy gets one item flag, so a refusal can be traced to that item.
    Replay with_slow = g.replay, with_fever = g.replay, with_bomb = g.replay;
    with_slow.start.truck_slow = true;
    with_fever.start.fever_more = true;
    with_bomb.start.clear_bomb = true;
    // The clock's day and the board are set apart from each other, because a refusal can come from
    // either. On 20261225 that day's board is open but the game has the seed of the 24th; on
    // 20261226 the seed fits the board of the 24th but that board has closed.
    struct Case {
        const char* what;
        int32_t server_day;
        std::string board;
        int64_t score;
        std::string replay;
    } cases[] = {
        {"a normal game on the day's board", kDay, daily_server_board(kDay), normal.final_score, kept},
        {"the day's game on the next day's board", day_after(kDay), daily_server_board(day_after(kDay)), g.score,
         bytes_of(g.replay)},
        {"the day's game two days on", day_after(day_after(kDay)), daily_server_board(kDay), g.score,
         bytes_of(g.replay)},
        {"a board of tomorrow", kDay, daily_server_board(day_after(kDay)), g.score, bytes_of(g.replay)},
        {"the day's game with the slow truck", kDay, daily_server_board(kDay), g.score, bytes_of(with_slow)},
        {"the day's game with the longer fever", kDay, daily_server_board(kDay), g.score, bytes_of(with_fever)},
        {"the day's game with the clear bomb", kDay, daily_server_board(kDay), g.score, bytes_of(with_bomb)},
        {"the day's game with the public seed", kDay, daily_server_board(kDay), g.score,
         bytes_of(seeded(g.replay, daily_seed(kDay)))},
        {"the day's game with tomorrow's seed", kDay, daily_server_board(kDay), g.score,
         bytes_of(seeded(g.replay, served(day_after(kDay))))},
        {"the day's game with yesterday's seed", kDay, daily_server_board(kDay), g.score,
         bytes_of(seeded(g.replay, served(day_before(kDay))))},
        {"another board's seed", kDay, daily_server_board(kDay), g.score,
         bytes_of(seeded(g.replay, server::DailyKey("another board's daily secret").seed(kDay)))},
    };
    TestPlayer p = server->register_player();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock is set before sending, since the day of sending decides which boards take the
        // game.
        today = c.server_day;
        auto [status, body] = server->submit_and_wait(p, c.score, c.replay, {}, nullptr, c.board);
        EXPECT_EQ(status, 422) << body.dump();
        EXPECT_TRUE(body.contains("error")) << body.dump();
    }
    // Walks 20261224, 20261225 and 20261226 and stops at 20261227. It steps with day_after because
    // days are written as dates, and adding one would leave the calendar at a month's end.
    for (int32_t d = kDay; d != day_after(day_after(day_after(kDay))); d = day_after(d))
        EXPECT_EQ(server->store().players_ranked(daily_server_board(d)), 0) << d;
    EXPECT_EQ(server->store().players_ranked(kAllTimeBoard), 0);
    today = kDay;
    // The replay refused in the first case is accepted here, so it was the board that did not fit
    // and not the game.
    EXPECT_EQ(server->submit_and_wait(p, normal.final_score, kept).first, 200) << "the normal game is all-time's";
}

// A score sent just before midnight and played after it (a busy verifier, or a queue's worker
// getting to it late) is the day it was sent's.
TEST_P(DailyBoardTest, AScorePlayedPastMidnightKeepsTheDayItWasSent) {
    // Guards the two flags below, which the verifier's thread and the test's thread use to take
    // turns.
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, released = false;
    // Stands in for the usual verifier: it reports that it has begun, waits to be released, then
    // checks the score in the ordinary way. It uses this test's locals by reference, so they must
    // outlive the submission.
    server->service().set_verifier([&](const server::Submission& s) {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        // Waiting gives up the mutex, which lets the test move the clock. The condition covers
        // wakeups without cause, and the notification this thread has just sent itself.
        changed.wait(lock, [&] { return released; });
        return server::verify_submission(s, roomy_limits().replay);
    });
    const std::string kept = kept_bot_game_bytes();
    Replay game;
    std::string error;
    ASSERT_TRUE(decode_replay(std::vector<uint8_t>(kept.begin(), kept.end()), game, error)) << error;
    TestPlayer p = server->register_player();
    int status = 0;
    // Sending waits for the verdict, and the verdict waits for this test, so it needs a thread of
    // its own. On the test's thread the two would wait for each other.
    std::thread sender([&] {
        httplib::Client c("127.0.0.1", server->port());
        c.set_read_timeout(60, 0);
        status = server->submit_and_wait(p, game.final_score, kept, {}, &c).first;
    });
    {
        std::unique_lock lock(mutex);
        // The clock may move only once the verifier holds the score. Moved earlier, the score
        // might be sent on the new day and the case would prove nothing.
        changed.wait(lock, [&] { return entered; });
        today = day_after(kDay);
        released = true;
        changed.notify_all();
    }
    // The join comes before status is read, since the other thread writes it without a lock.
    sender.join();
    ASSERT_EQ(status, 200);
    EXPECT_EQ(server->get("/v1/players/" + p.id + "/best")["day"], kDay);
}

// Runs each case above once per back end, with the back end's name at the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Boards, DailyBoardTest, ::testing::Values(BoardServer::Kind::Sqlite, BoardServer::Kind::Redis),
                         [](const ::testing::TestParamInfo<BoardServer::Kind>& p) {
                             return p.param == BoardServer::Kind::Sqlite ? std::string("SQLite") : std::string("Redis");
                         });

}  // namespace lb::test
