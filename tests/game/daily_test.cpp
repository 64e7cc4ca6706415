// The daily challenge: the fixed rules of a day (its seed, its boards), and the daily game
// driven through the real title and play scenes on a clock the test sets.
#include <gtest/gtest.h>

#include <set>

#include "data/pending_items.h"
#include "engine/ui.h"
#include "game_fixture.h"
#include "services/daily_challenge.h"
#include "services/daily_game.h"
#include "services/leaderboard_screen.h"

namespace lb::test {

TEST(DailyRules, EachDayHasItsOwnSeedForGood) {
    // Pinned: a change here changes every player's board of these days, on every build.
    struct Case {
        int32_t day;
        uint64_t seed;
    } cases[] = {{20000101, 16927748386756259582ULL},
                 {20261224, 15305612847771372935ULL},
                 {20261225, 1081616574761558089ULL},
                 {20280229, 16811243517617706444ULL},
                 {29991231, 16015910613612898392ULL}};
    for (auto c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(daily_seed(c.day), c.seed);
        EXPECT_EQ(daily_generator_state(c.day), Random(c.seed).state());
    }
    EXPECT_EQ(daily_generator_state(20261224), 6138231706681738989ULL) << "pinned in tests/web/replay.test.mjs too";
    // A year of days, and no two alike.
    std::set<uint64_t> seen;
    int days = 0;
    for (int32_t d = 20260101; d < 20270101; d = day_after(d), ++days) seen.insert(daily_seed(d));
    EXPECT_EQ(days, 365);
    EXPECT_EQ(seen.size(), 365u);
}

TEST(DailyRules, CalendarDaysAndTheirNeighbours) {
    for (int32_t d : {20261224, 20240229, 20000101, 29991231}) EXPECT_TRUE(is_calendar_day(d)) << d;
    for (int32_t d : {20261232, 20260229, 21000229, 20261300, 20260001, 19991231, 30000101, 0, -20261224})
        EXPECT_FALSE(is_calendar_day(d)) << d;
    struct Case {
        int32_t day, before, after;
    } cases[] = {{20261224, 20261223, 20261225},
                 {20270101, 20261231, 20270102},
                 {20240301, 20240229, 20240302},
                 {20230301, 20230228, 20230302}};
    for (auto c : cases) {
        EXPECT_EQ(day_before(c.day), c.before) << c.day;
        EXPECT_EQ(day_after(c.day), c.after) << c.day;
    }
    // The UTC day of a moment: midnight belongs to the day it begins.
    EXPECT_EQ(utc_day_of(0), 19700101);
    EXPECT_EQ(utc_day_of(1798156799), 20261224);  // 2026-12-24 23:59:59 UTC
    EXPECT_EQ(utc_day_of(1798156800), 20261225);  // 00:00:00 the next day
    EXPECT_EQ(utc_day_of(-1), 19691231);
}

TEST(DailyRules, BoardNamesCarryTheirDay) {
    EXPECT_EQ(daily_board_id("loadingbay.rankingboard", 20261224), "loadingbay.rankingboard-daily-20261224");
    EXPECT_EQ(daily_board_day("loadingbay.rankingboard-daily-20261224"), 20261224);
    EXPECT_EQ(daily_board_day("x-daily-20260229"), std::nullopt) << "no such day";
    EXPECT_EQ(daily_board_day("loadingbay.rankingboard"), std::nullopt);
    EXPECT_EQ(daily_board_day("-daily-2026122"), std::nullopt);
    EXPECT_EQ(daily_server_board(20261224), "daily-20261224");
    EXPECT_EQ(daily_server_board_day("daily-20261224"), 20261224);
    for (const char* bad : {"all", "daily-", "daily-2026122x", "daily-202612245", "xdaily-20261224", "daily-20261340"})
        EXPECT_EQ(daily_server_board_day(bad), std::nullopt) << bad;
    EXPECT_EQ(daily_date_text(20261224, false), "DEC 24");
    EXPECT_EQ(daily_date_text(20261224, true), "12월 24일");
}

class DailyGameTest : public GameFixture {
protected:
    int32_t today = 20261224;
    const std::string kBoard = "loadingbay.rankingboard";

    void SetUp() override { start_at_title(); }
    void start_at_title(uint64_t seed = 7) {
        services.reset();
        engine = std::make_unique<Engine>(EngineDesc{.seed = seed, .prefs = &prefs, .system_language = "English"});
        services.install(*engine, service_settings, ad_settings);
        shared(*engine).daily.today = [this] { return today; };
        run_seconds(7);  // the logo, then the menu
    }
    // A tap on a title button; its scene load takes effect at the end of that frame.
    void tap_title(const char* button) {
        tap(obj(button));
        ASSERT_EQ(engine->current_scene(), "GameScene");
    }
    // The board a game starts with: every box's colour, then the first truck's.
    std::vector<int> starting_board() {
        play_until_started();
        std::vector<int> colours;
        for (auto& r : gm().BoxObj) colours.push_back(r->get<Box>()->core().BoxIndex);
        colours.push_back(truck().core().TruckIndex);
        return colours;
    }
    void finish_with(int score) {
        play_until_started();
        counters().score = score;
        gm().gameover = true;
        run_seconds(6);
    }
    std::string daily_text() { return obj("DailyText").get<UIText>()->text; }
    std::vector<BoardRow> rows(const std::string& board) { return DeviceLeaderboard(prefs).rows(board); }
    LeaderboardScreen* screen() {
        auto* o = engine->scene().find("LeaderboardScreen");
        return o && !o->destroyed() ? o->get<LeaderboardScreen>() : nullptr;
    }
};

TEST_F(DailyGameTest, EveryDailyGameOfADayStartsAlikeAndTheNextDaysDiffers) {
    tap_title("DailyBtn");
    EXPECT_EQ(daily_game_day(*engine), today);
    const auto first = starting_board();
    // Replay from the pause panel, replay from the results: the same day's challenge again.
    tap(obj("PauseBtn"));
    tap(obj("RegameBtn"));
    step();
    EXPECT_EQ(starting_board(), first) << "the pause panel's replay";
    finish_with(10);
    tap(obj("ReGameBtn"));
    step();
    EXPECT_EQ(daily_game_day(*engine), today);
    EXPECT_EQ(starting_board(), first) << "the results' replay";
    EXPECT_EQ(engine->events().of_type("daily_game").size(), 3u);

    // Another phone (another app seed) on the same day gets the same board; its normal game does not.
    start_at_title(12345);
    tap_title("DailyBtn");
    EXPECT_EQ(starting_board(), first);
    start_at_title(12345);
    tap_title("PlayBtn");
    EXPECT_EQ(daily_game_day(*engine), 0);
    EXPECT_NE(starting_board(), first);

    today = 20261225;
    start_at_title(7);
    tap_title("DailyBtn");
    EXPECT_NE(starting_board(), first) << "a new day, a new board";
}

TEST_F(DailyGameTest, BoughtItemsWaitForTheNextNormalGameAndLeavingEndsTheDaily) {
    prefs.set_int(kPendingTruckSlowKey, 1);
    prefs.set_int(kPendingFeverMoreKey, 1);
    prefs.set_int(kPendingClearBombKey, 1);
    start_at_title();
    engine->set_quit_to_scene("Title");  // as in the browser: quitting goes back to the title
    tap_title("DailyBtn");
    play_until_started();
    EXPECT_FALSE(gm().core().items.ItemTS || gm().core().items.ItemFM || gm().core().items.ItemCB)
        << "a daily game uses no items";
    EXPECT_FALSE(obj("TSOn").active());
    EXPECT_FALSE(obj("BombButton").active());
    auto& items = shared(*engine).shop;
    EXPECT_TRUE(items.TruckSlow && items.FeverMore && items.ClearBomb) << "and consumes none";
    EXPECT_EQ(prefs.get_int(kPendingTruckSlowKey), 1);
    EXPECT_EQ(prefs.get_int(kPendingClearBombKey), 1);

    // Quit from the pause panel: the title, then a normal game, with the items.
    tap(obj("PauseBtn"));
    tap(obj("QuitBtn"));
    step();
    ASSERT_EQ(engine->current_scene(), "Title");
    EXPECT_EQ(daily_game_day(*engine), 0);
    run_seconds(7);
    tap_title("PlayBtn");
    EXPECT_EQ(daily_game_day(*engine), 0);
    play_until_started();
    EXPECT_TRUE(gm().core().items.ItemTS && gm().core().items.ItemFM && gm().core().items.ItemCB);
    EXPECT_EQ(prefs.get_int(kPendingTruckSlowKey), 0);
    tap(obj("PauseBtn"));
    tap(obj("RegameBtn"));
    step();
    EXPECT_EQ(daily_game_day(*engine), 0) << "a normal game's replay stays normal";
}

TEST_F(DailyGameTest, ADailyScoreGoesToTheDaysBoardAndBeatsOnlyTheDaysBest) {
    prefs.set_int("HighScore", 5000);
    start_at_title();
    const std::string day_board = daily_board_id(kBoard, today);
    tap_title("DailyBtn");
    finish_with(1200);
    EXPECT_EQ(daily_text(), "DAILY CHALLENGE · DEC 24\nNEW DAILY BEST! 1200");
    EXPECT_TRUE(obj("DailyTag").active());
    ASSERT_EQ(rows(day_board).size(), 1u);
    EXPECT_EQ(rows(day_board)[0].score, 1200);
    EXPECT_TRUE(rows(kBoard).empty()) << "1200 does not beat the all-time 5000";
    EXPECT_EQ(prefs.get_int(kDailyDayKey), today);
    EXPECT_EQ(prefs.get_int(kDailyBestKey), 1200);

    tap(obj("ReGameBtn"));
    step();
    finish_with(800);
    EXPECT_EQ(daily_text(), "DAILY CHALLENGE · DEC 24\nDAILY BEST 1200");
    EXPECT_EQ(rows(day_board).size(), 1u) << "below the day's best: not reported";
    EXPECT_EQ(prefs.get_int(kDailyBestKey), 1200);

    tap(obj("ReGameBtn"));
    step();
    finish_with(6000);
    EXPECT_EQ(rows(day_board).size(), 2u);
    ASSERT_EQ(rows(kBoard).size(), 1u) << "a daily game counts for the all-time best too";
    EXPECT_EQ(prefs.get_int("HighScore"), 6000);
    EXPECT_TRUE(obj("NewRecord").active());

    // The results' ranking opens the day's board; a tab shows the all-time one.
    tap(obj("RankBtn"));
    step(3);
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->showing_daily());
    EXPECT_EQ(screen()->shown_rows().size(), 2u);
    tap(*screen()->object().find_child("LBTabAll"));
    step(3);
    EXPECT_EQ(screen()->leaderboard_id, kBoard);
    ASSERT_EQ(screen()->shown_rows().size(), 1u);
    EXPECT_EQ(screen()->shown_rows()[0].find("|6000|"), screen()->shown_rows()[0].find('|', 2));
    tap(*screen()->object().find_child("LBTabDaily"));
    step(3);
    EXPECT_EQ(screen()->leaderboard_id, day_board);

    // The next day starts with no best of its own.
    today = 20261225;
    start_at_title();
    tap_title("DailyBtn");
    finish_with(300);
    EXPECT_EQ(daily_text(), "DAILY CHALLENGE · DEC 25\nNEW DAILY BEST! 300");
    EXPECT_EQ(rows(daily_board_id(kBoard, 20261225)).size(), 1u);
}

TEST_F(DailyGameTest, TheTitlesDailyButtonShowsTodayAndANormalGameShowsNoBadge) {
    EXPECT_EQ(obj("DailyDate").get<UIText>()->text, "DEC 24");
    EXPECT_TRUE(obj("DailyBtn").active());
    tap_title("PlayBtn");
    finish_with(100);
    EXPECT_FALSE(obj("DailyTag").active());
    tap(obj("RankBtn"));
    step(3);
    ASSERT_NE(screen(), nullptr);
    EXPECT_FALSE(screen()->showing_daily()) << "a normal game's results open the all-time board";
    tap(*screen()->object().find_child("LBTabDaily"));
    step(3);
    EXPECT_EQ(screen()->leaderboard_id, daily_board_id(kBoard, today));
    EXPECT_EQ(screen()->shown_message(), "No scores today yet.\nPlay the daily challenge!");
}

}  // namespace lb::test
