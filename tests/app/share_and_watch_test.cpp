// Sharing the game just finished and watching the game behind a leaderboard row, on a real app
// session over a preference file: a shared file plays back to its score, a short link goes
// through a board started by the test and back, a watched game leaves the player's saved data
// as it was and the leaderboard screen exactly as it stood, and a replay of other rules says so.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/app_session.h"
#include "app/autoplay.h"
#include "app/file_replay_store.h"
#include "app/headless_run.h"
#include "app/service_choice.h"
#include "data/shared_values.h"
#include "engine/ui_layout.h"
#include "gamekit/kit.h"
#include "gameplay/rules_version.h"
#include "services/game_services.h"
#include "services/leaderboard_screen.h"
#include "services/toast.h"
#include "tests/replay/bot_game.h"
#include "tests/server/board_server_fixture.h"
#include "tests/temp_folder.h"

namespace lb::test {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk, so two reads compare exactly. A file that can't
// be opened gives an empty string.
std::string file_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every file under a folder with its bytes: what the player's device holds.
std::map<std::string, std::string> files_under(const fs::path& dir) {
    // Keyed by path relative to the folder and sorted by the map, so two snapshots compare equal
    // whatever order the directory is walked in. Empty folders leave no trace here.
    std::map<std::string, std::string> out;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = file_text(e.path());
    return out;
}

// A test calls start() first: engine() and the helpers built on it dereference the session. Input
// goes through the one tracker, and step() hands it to the session a frame at a time.
class ShareAndWatch : public ::testing::Test {
protected:
    test::TempFolder dir{"lb_share"};
    std::unique_ptr<AppSession> session;
    TouchTracker tracker;

    // The session ends here, while the folder holding its preference file still exists.
    void TearDown() override { session.reset(); }

    // The caller's options are taken by value, and their ads and player seed are overwritten, so
    // each test runs without ads and with the same seed. The description is moved into the session
    // at the end, so everything must be set on it before that.
    void start(ServiceOptions services = {}, const std::string& language = "English") {
        SessionDesc desc;
        desc.prefs_path = (dir / "prefs.txt").string();
        desc.language = language;
        desc.keep_lines = false;
        desc.time_base = 60;
        services.ads = ServiceOptions::Ads::Off;
        services.player_seed = 7;
        choose_services(desc, services);
        session = std::make_unique<AppSession>(std::move(desc));
        session->engine().audio().set_recording(false);
    }
    Engine& engine() { return session->engine(); }
    // One call is a sixtieth of a second of game time, so step(60 * 4) is four seconds, however
    // quickly it runs.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) session->step(tracker.take_frame(), 1.0 / 60);
    }
    // Taps the middle of a shown widget of the app in front (the game, or the watched one).
    void tap(const std::string& name) {
        // While a watch is open, names are looked up in the watched game's scene. That is how
        // "WatchClose" is found, and why a widget of the game behind can't be tapped then.
        Engine& shown = session->watching() ? session->watched()->engine() : engine();
        SceneObject* o = shown.scene().find(name);
        // A fatal failure here returns from tap() only; the calling test carries on.
        ASSERT_TRUE(o) << name;
        const Rect r = screen_rect_of(shown.scene(), *o, shown.screen_w(), shown.screen_h());
        const Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
        // Press and release go in on separate steps, so the app sees the finger down for a frame
        // before it lifts. A rect at x 100 and 40 wide is pressed at x 120.
        tracker.press(0, p);
        step();
        tracker.release(0, p);
        step();
    }
    // A bot plays one game from the title to its results.
    void play_one_game() {
        AutoplayOptions o;
        o.seed = 5;
        o.miss_chance = 0.1;
        auto bot = make_autoplay(engine(), o);
        // Ends as soon as the session has a replay, or after 18000 steps, five minutes of game
        // time. It needs a session with no finished game yet, or the bot would not play at all.
        for (int i = 0; i < 60 * 60 * 5 && !session->last_replay(); ++i) {
            bot->feed(engine(), tracker);
            step();
        }
        bot.reset();
        // A fresh tracker drops any touch the bot still held, which would otherwise mix with the
        // test's own taps.
        tracker = TouchTracker{};
        ASSERT_TRUE(session->last_replay()) << "the bot's game never ended";
        // The replay is there before the results screen is, so this waits up to four more seconds
        // for the button the tests tap next.
        for (int i = 0; i < 60 * 4 && !game::shown(engine().scene().find("ShareBtn")); ++i) step();
        ASSERT_TRUE(game::shown(engine().scene().find("ShareBtn"))) << "the results never showed";
    }
    std::string toast_text() {
        SceneObject* t = engine().scene().find("Toast");
        // An object already marked destroyed counts as no toast, and both cases give an empty
        // text.
        return t && !t->destroyed() ? t->get<Toast>()->text() : "";
    }
    LeaderboardScreen* board_screen() {
        SceneObject* o = engine().scene().find("LeaderboardScreen");
        return o && !o->destroyed() ? o->get<LeaderboardScreen>() : nullptr;
    }
    // The leaderboard screen over the title, with its rows in.
    LeaderboardScreen& open_board() {
        open_leaderboard_screen(engine(), shared(engine()).services.settings.leaderboard_id);
        step(3);
        return *board_screen();
    }
};

}  // namespace

TEST_F(ShareAndWatch, TheShareButtonWritesAFileThatPlaysBackToTheGamesScore) {
    start();
    play_one_game();
    const int32_t score = shared(engine()).play.score;
    tap("ShareBtn");
    step(2);
    EXPECT_NE(toast_text().find("Saved as a file"), std::string::npos) << toast_text();

    std::vector<fs::path> shared_files;
    for (auto& e : fs::directory_iterator(dir / "shared")) shared_files.push_back(e.path());
    ASSERT_EQ(shared_files.size(), 1u);
    const std::string name = shared_files[0].filename().string();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(name.rfind("loadingbay-", 0), 0u) << name;
    EXPECT_NE(name.find("-" + std::to_string(score) + ".lbr"), std::string::npos) << "named by its score: " << name;

    tap("ShareBtn");  // again: a file of its own, nothing written over
    step(2);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "shared"), fs::directory_iterator()), 2);

    // The file is played by a separate headless run that gets nothing from the session but the
    // path, so the score must come out of the file itself.
    HeadlessOptions o;
    o.draw = false;
    o.replay_path = shared_files[0].string();
    std::ostringstream err;
    HeadlessReport report;
    ASSERT_EQ(run_headless(o, err, &report), 0) << err.str();
    EXPECT_EQ(report.final_score, score);
}

TEST_F(ShareAndWatch, WithABoardTheShareIsAShortLinkThatFetchesAndPlaysTheGame) {
    BoardServer board(BoardServer::Kind::Sqlite, roomy_limits());
    ServiceOptions services;
    services.server = "127.0.0.1:" + std::to_string(board.port());
    services.share_page = "https://example.org/loadingbay/";
    std::string copied;
    // The clipboard is replaced by a local string, which also serves as the signal that the link
    // has arrived.
    services.copy_to_clipboard = [&copied](const std::string& text) {
        copied = text;
        return true;
    };
    start(services);
    play_one_game();
    const int32_t score = shared(engine()).play.score;
    tap("ShareBtn");
    // The board answers in real time, not game time: each turn steps the app and then sleeps 5 ms,
    // so the wait is at least 7.5 seconds before it gives up.
    for (int i = 0; i < 1500 && copied.empty(); ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    step();
    EXPECT_NE(toast_text().find("Link copied"), std::string::npos) << toast_text();
    const std::string page = "https://example.org/loadingbay/#r=";
    ASSERT_EQ(copied.rfind(page, 0), 0u) << copied;
    // Everything after "#r=" is the code: a link ending in "#r=abc" asks the board for
    // /v1/replays/abc.
    const std::string code = copied.substr(page.size());

    json got = board.get("/v1/replays/" + code);
    auto bytes = from_base64url(got["replay"].get<std::string>());
    ASSERT_TRUE(bytes);
    Replay replay;
    std::string error;
    ASSERT_TRUE(decode_replay(*bytes, replay, error)) << error;
    // The score is worked out from the replay fetched back from the board and compared with the
    // one the player saw.
    EXPECT_EQ(verify_replay(replay).score, score);
    EXPECT_EQ(board.store().shared_count(), 1);
}

TEST_F(ShareAndWatch, AWatchedRowLeavesThePlayersDataAndTheBoardScreenAsTheyWere) {
    start();
    const std::string kept = kept_bot_game_bytes();
    Replay row_game;
    std::string error;
    ASSERT_TRUE(decode_replay(std::vector<uint8_t>(kept.begin(), kept.end()), row_game, error)) << error;
    // The replay is kept before its score is reported, so the row has a game to offer for
    // watching.
    ASSERT_TRUE(session->replays().keep(std::vector<uint8_t>(kept.begin(), kept.end())));
    step(2);
    game_services(engine()).report_score(row_game.final_score, shared(engine()).services.settings.leaderboard_id,
                                         nullptr);
    step(2);
    LeaderboardScreen& screen = open_board();
    const auto rows = screen.shown_rows();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(game::shown(engine().scene().find("LBWatch0"))) << "the row's game is kept: it can be watched";
    // Taken after the score, the replay and the open board have made their own writes, so any
    // later difference comes from watching.
    const auto device_before = files_under(dir);

    struct Way {
        const char* what;
        bool back_key;
    };
    for (const Way way : {Way{"the back key", true}, Way{"the close button", false}}) {
        SCOPED_TRACE(way.what);
        tap("LBWatch0");
        step(2);
        ASSERT_TRUE(session->watching());
        // Read once the watch is open. Thousands of session steps follow, and this count must not
        // move, since they go to the watched game only.
        const auto frame_before = engine().time().frame;
        Engine& watched = session->watched()->engine();
        EXPECT_EQ(watched.current_scene(), "GameScene");
        // Capped at 36000 steps, ten minutes of game time, in case the replay does not reach its
        // end.
        for (int i = 0; i < 60 * 60 * 10 && !session->watched()->played_through(); ++i) step();
        step(60 * 4);  // the watched game's results come up by themselves
        EXPECT_EQ(shared(watched).play.score, row_game.final_score) << "it plays the row's game";
        EXPECT_EQ(engine().time().frame, frame_before) << "the game behind stood still";
        if (way.back_key) {
            tracker.back();
            step();
        } else {
            tap("WatchClose");
        }
        EXPECT_FALSE(session->watching());
        // Comparing addresses shows that the screen was left standing and not closed and opened
        // again. The second round also relies on it, tapping the same row.
        ASSERT_EQ(board_screen(), &screen) << "back on the same screen";
        EXPECT_EQ(screen.shown_rows(), rows);
        EXPECT_EQ(engine().current_scene(), "Title");
        EXPECT_EQ(files_under(dir), device_before) << "nothing the watched game did reached the device";
        // A back key left over from the watch would reach the board on the next frame, so one more
        // step is needed before looking.
        step();
        EXPECT_TRUE(board_screen()) << "the back key that ended the watch did not close the board too";
    }
}

TEST_F(ShareAndWatch, AReplayOfOtherRulesSaysSoInThePlayersLanguage) {
    struct Case {
        const char* language;
        const char* says;
    };
    for (const Case c : {Case{"English", "Recorded under game rules"}, Case{"Korean", "다른 규칙"}}) {
        SCOPED_TRACE(c.language);
        // The old session must go before its folder is emptied. Removing the folder clears the
        // previous language's saved data and its row, and the folder is then made again for the
        // new session.
        session.reset();
        fs::remove_all(dir);
        fs::create_directories(dir);
        start({}, c.language);
        const std::string kept = kept_bot_game_bytes();
        Replay other;
        std::string error;
        ASSERT_TRUE(decode_replay(std::vector<uint8_t>(kept.begin(), kept.end()), other, error)) << error;
        // Only the version differs; the replay is encoded again and so still decodes. With rules
        // version 3, the notice would have to name 4.
        other.start.rules_version = kRulesVersion + 1;
        ASSERT_TRUE(session->replays().keep(encode_replay(other)));
        step(2);
        game_services(engine()).report_score(other.final_score, shared(engine()).services.settings.leaderboard_id,
                                             nullptr);
        step(2);
        LeaderboardScreen& screen = open_board();
        tap("LBWatch0");
        step(2);
        // The tap opens no watch, and the reason appears on the board screen itself. The wording
        // is checked per language, the version number in both.
        EXPECT_FALSE(session->watching());
        EXPECT_NE(screen.shown_notice().find(c.says), std::string::npos) << screen.shown_notice();
        EXPECT_NE(screen.shown_notice().find(std::to_string(kRulesVersion + 1)), std::string::npos);
    }
}

}  // namespace lb::test
