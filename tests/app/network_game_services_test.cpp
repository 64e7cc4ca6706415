// The game with `--server`: a headless bot's games reach a server started by the test, their
// replays verified there; reports made while the server is away wait in the outbox, across a
// restart, and go in once it is back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/autoplay.h"
#include "app/headless_run.h"
#include "app/input_script.h"
#include "app/service_choice.h"
#include "data/shared_values.h"
#include "engine/random.h"
#include "services/daily_challenge.h"
#include "tests/server/board_server_fixture.h"
#include "tests/temp_folder.h"

namespace lb::test {

namespace {

// What one headless run leaves for a test to compare with the board. A run that ends no game keeps
// best_game at 0, so a test asserts it is above 0 before relying on it.
struct BotRun {
    std::string events;
    int64_t best_game = 0;  // the highest game-over score of the run
};

// Plays `seconds` of game time, not of wall time. The preferences go to prefs.txt in `dir`, so a
// later start given the same folder continues as the same device, with any reports still waiting.
BotRun bot_run(const std::filesystem::path& dir, const std::string& server, double seconds) {
    HeadlessOptions o;
    o.draw = false;
    o.autoplay = true;
    o.bot.miss_chance = 0.03;
    o.seconds = seconds;
    o.prefs_path = (dir / "prefs.txt").string();
    o.events_path = (dir / "events.jsonl").string();
    o.services.server = server;
    std::ostringstream err;
    EXPECT_EQ(run_headless(o, err), 0) << err.str();
    BotRun r;
    std::ifstream in(o.events_path);
    for (std::string line; std::getline(in, line);) {
        r.events += line + "\n";
        // With exceptions turned off, a line that is not JSON parses to a discarded value;
        // is_object() is then false and the line is passed over.
        auto e = json::parse(line, nullptr, false);
        if (e.is_object() && e.value("type", "") == "game_over")
            r.best_game = std::max<int64_t>(r.best_game, e.value("score", 0));
    }
    return r;
}

// The next start of the app on the same device, left running in real time (a headless run is
// over in a blink of wall time, before a server could answer) until the board shows `score`
// under the player's name.
int64_t next_start_until(const std::filesystem::path& dir, const std::string& server, BoardServer& board,
                         int64_t score) {
    SessionDesc desc;
    // The same preference file bot_run used: this is how the waiting reports of that run reach
    // this session.
    desc.prefs_path = (dir / "prefs.txt").string();
    desc.keep_lines = false;
    ServiceOptions services;
    services.server = server;
    services.ads = ServiceOptions::Ads::Off;
    choose_services(desc, services);
    AppSession session(std::move(desc));
    session.engine().audio().set_recording(false);
    int64_t best = 0;
    bool named = false;
    // Both are waited for, as the score can show before the name. The limit is 3000 turns: 50 s of
    // game time and at least 15 s of sleeping. Running out is no failure here, so callers check
    // the board again.
    for (int i = 0; i < 3000 && (best < score || !named); ++i) {
        session.step({}, 1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The board is read on every 20th turn (i = 19, 39, ... 2999), about every 100 ms of
        // sleep, instead of after each frame.
        if (i % 20 == 19) {
            json top = board.get("/v1/board/top");
            // An answer without "rows" gives null here, which counts as empty, so the loop goes on
            // waiting.
            if (top.is_object() && !top["rows"].empty()) {
                best = top["rows"][0]["score"].get<int64_t>();
                named = !top["rows"][0]["name"].get<std::string>().empty();
            }
        }
    }
    return best;
}

class NetworkGame : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so runs within one test share this folder and
    // its preferences, while separate tests do not.
    test::TempFolder dir{"lb_net"};
};

}  // namespace

TEST_F(NetworkGame, HeadlessBotGamesReachTheServerVerified) {
    BoardServer server(BoardServer::Kind::Sqlite, roomy_limits());
    const std::string address = "http://127.0.0.1:" + std::to_string(server.port());
    BotRun run = bot_run(dir, address, 75);
    ASSERT_GT(run.best_game, 10000) << "the bot played whole games";
    next_start_until(dir, address, server, run.best_game);  // what the run had no time to send
    json top = server.get("/v1/board/top");
    ASSERT_EQ(top["rows"].size(), 1u) << top.dump();
    EXPECT_EQ(top["rows"][0]["score"], run.best_game) << "the device's best, verified by its replay";
    const std::string name = top["rows"][0]["name"].get<std::string>();
    EXPECT_FALSE(name.empty()) << "a drawn name, not the server's \"Player\" and a number";
    EXPECT_EQ(name.rfind("Player ", 0), std::string::npos) << name;
}

TEST_F(NetworkGame, ReportsWaitForAServerThatIsAwayAndGoInWhenItIsBack) {
    // The port is picked before any server exists: the first run needs an address where nobody
    // answers, and the server started later must take that same one.
    const int port = RedisServer::free_port();
    const std::string address = "127.0.0.1:" + std::to_string(port);
    BotRun away = bot_run(dir, address, 40);
    ASSERT_GT(away.best_game, 0);
    BoardServer server(BoardServer::Kind::Sqlite, roomy_limits(), port);
    ASSERT_EQ(server.port(), port);
    // The board starts empty, and next_start_until passes no touches and so plays no game: a score
    // that appears later comes from what the first run saved.
    EXPECT_EQ(server.store().players_ranked(kAllTimeBoard), 0);
    next_start_until(dir, address, server, away.best_game);
    json top = server.get("/v1/board/top");
    ASSERT_GE(top["rows"].size(), 1u) << top.dump();
    EXPECT_GE(top["rows"][0]["score"].get<int64_t>(), away.best_game) << "the kept report, with its kept replay";
}

TEST_F(NetworkGame, ADailyGamesReportGoesToTheServersBoardOfThatDay) {
    constexpr int32_t kDay = 20261224;
    BoardServer server(BoardServer::Kind::Sqlite, roomy_limits(), 0, [] { return kDay; });
    SessionDesc desc;
    desc.prefs_path = (dir / "prefs.txt").string();
    desc.keep_lines = false;
    // The session and the server are given the same fixed day, so the seed asked for and the board
    // read below both belong to 20261224.
    desc.today = [] { return kDay; };
    ServiceOptions services;
    services.server = "http://127.0.0.1:" + std::to_string(server.port());
    services.ads = ServiceOptions::Ads::Off;
    choose_services(desc, services);
    AppSession session(std::move(desc));
    Engine& engine = session.engine();
    engine.audio().set_recording(false);
    TouchTracker tracker;
    for (int i = 0; i < 8 * 60; ++i) session.step(tracker.take_frame(), 1.0 / 60);
    // The title asked for the day's seed; the daily button waits for it.
    for (int i = 0; i < 3000 && game_services(engine).daily_seed(kDay).state == DailySeed::State::Waiting; ++i) {
        session.step({}, 1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(game_services(engine).daily_seed(kDay).state, DailySeed::State::Served);
    Vec2 at;
    ASSERT_TRUE(screen_position_of(engine, "DailyBtn", at));
    // No frame is stepped between press and release; the tap reaches the game with the first
    // take_frame() of the loop below.
    tracker.press(1, at);
    tracker.release(1, at);
    auto bot = make_autoplay(engine, AutoplayOptions{.miss_chance = 0.02, .seed = 3});
    // Ends as soon as a finished game has left its replay, or after 36000 frames, ten minutes of
    // game time.
    for (int i = 0; i < 60 * 60 * 10 && !session.last_replay(); ++i) {
        bot->feed(engine, tracker);
        session.step(tracker.take_frame(), 1.0 / 60);
    }
    ASSERT_TRUE(session.last_replay());
    const int64_t score = session.last_replay()->final_score;
    ASSERT_GT(score, 0);
    const std::string board = "/v1/board/top?board=" + daily_server_board(kDay);
    json rows;
    // `rows` starts as null, which is empty, so the loop is entered; an answer with no rows yet
    // keeps it going.
    for (int i = 0; i < 3000 && rows.empty(); ++i) {  // the results' report, then the server's answer
        session.step({}, 1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (i % 20 == 19) rows = server.get(board)["rows"];
    }
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["score"], score) << "verified against the seed the server gave for the day";
    // A replay holds the generator's state, not the seed itself, so the day's seed goes through
    // Random before the two are compared.
    EXPECT_EQ(session.last_replay()->start.seed, Random(test_daily_key().seed(kDay)).state());
}

}  // namespace lb::test
