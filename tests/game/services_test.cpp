// Sign-in, the leaderboard and the rewarded video, driven through the real scenes.
#include <gtest/gtest.h>

#include "data/shared_values.h"
#include "engine/ui.h"
#include "frontend/game_settings.h"
#include "game_fixture.h"
#include "services/game_service_manager.h"
#include "services/house_video.h"
#include "services/leaderboard_screen.h"
#include "services/leaderboard_test.h"

namespace lb::test {

namespace {
// The tests look rows up under this id, so it has to match the one the game reports its scores
// under; otherwise rows() comes back empty.
constexpr const char* kBoard = "loadingbay.rankingboard";
}

// The helpers look things up in the current engine at each call, so they stay right after
// start_app or after a test puts another engine in place. A pointer they return is good only until
// that screen or film closes.
class Services : public GameFixture {
protected:
    // Plays into a game, gives it `score` and `coins`, ends it and waits for the results and the
    // reward panel (the count-up included).
    void finish_game_with(int score, int coins = 0) {
        // Score and coins go in only once play has started and before the game-over flag is
        // raised, because the results work from the counters as they stand at the end of the game.
        play_until_started();
        counters().score = score;
        counters().CoinGet = coins;
        gm().gameover = true;
        run_seconds(6);
        // An ASSERT macro returns without a value, so this helper has to stay void. It also leaves
        // only the helper: the calling test carries on after a failure here.
        ASSERT_TRUE(obj("RewardsAdsPanel").active()) << "the reward panel is up";
    }
    std::vector<std::string> events(const char* type) { return engine->events().of_type(type); }
    bool logged(const std::string& line) { return engine->log().contains(line); }
    // Gives null when the screen was not opened and also when its object is marked destroyed but
    // can still be found, so a null check means "closed" in the tests.
    LeaderboardScreen* screen() {
        auto* o = engine->scene().find("LeaderboardScreen");
        return o && !o->destroyed() ? o->get<LeaderboardScreen>() : nullptr;
    }
    HouseVideo* video() {
        auto* o = engine->scene().find("HouseVideo");
        return o && !o->destroyed() ? o->get<HouseVideo>() : nullptr;
    }
    // The back key is only queued by touches.back(); the step lets the scene handle it. Tests that
    // then expect a screen to be gone usually take one more step.
    void press_back() {
        touches.back();
        step();
    }
};

// With a best of 100, scores of 99 and 100 send nothing and 101 sends one report. With nothing
// saved, 0 is no improvement but 15 is.
TEST_F(Services, AScoreIsReportedOnlyWhenItBeatsTheDevicesBest) {
    struct Case {
        int stored_best;  // -1: nothing saved yet (a first game)
        int score;
        bool reported;
    } cases[] = {{-1, 0, false}, {-1, 15, true}, {100, 100, false}, {100, 99, false}, {100, 101, true}};
    for (auto c : cases) {
        // The board is kept in the same store as the best score, so clearing it also drops the row
        // of the case before. Without this, {100, 100} would still find the row left by the score
        // of 15.
        prefs.remove_all();
        if (c.stored_best >= 0) prefs.set_int("HighScore", c.stored_best);
        start_app();
        finish_game_with(c.score);
        auto reports = events("report");
        SCOPED_TRACE("best " + std::to_string(c.stored_best) + ", score " + std::to_string(c.score));
        ASSERT_EQ(reports.size(), c.reported ? 1u : 0u);
        auto rows = DeviceLeaderboard(prefs).rows(kBoard);
        ASSERT_EQ(rows.size(), c.reported ? 1u : 0u);
        // With no report sent, both lists are empty, and the checks below index their first
        // entries.
        if (!c.reported) continue;
        EXPECT_NE(reports[0].find("\"outcome\":\"delivered\""), std::string::npos) << reports[0];
        EXPECT_EQ(rows[0].score, c.score);
        EXPECT_EQ(rows[0].player_id, services.games->local_player_id());
        // The date is one whole number with the year first, then month, then day.
        EXPECT_EQ(rows[0].date, 20261224);
        EXPECT_EQ(services.games->outbox().size(), 0u) << "delivered, so nothing waits";
    }
}

TEST_F(Services, SignInNamesThePlayerOrSaysLoginFailed) {
    // Each round uses an engine and services of its own, beside the fixture's, so the moment
    // before the first step can be observed.
    for (bool refuse : {false, true}) {
        auto e = std::make_unique<Engine>(EngineDesc{.prefs = &prefs});
        TestServices s;
        s.install(*e, {.id_seed = 5, .refuse_sign_in = refuse, .today = [] { return 20261224; }});
        auto* gsm = e->scene().find("GameServiceManager")->get<GameServiceManager>();
        EXPECT_EQ(gsm->userID, "") << "the answer comes on the main loop, not inside the call";
        e->step({}, kFrame);
        EXPECT_EQ(gsm->userID, refuse ? std::string("Login Failed") : s.games->local_player_name());
        EXPECT_FALSE(gsm->userID.empty());
        s.reset();
    }
}

TEST_F(Services, EveryClientCallbackArrivesOnALaterFrameNeverInsideTheCall) {
    std::vector<std::string> arrived;
    // The inner lambda takes any arguments, so one helper fits callbacks of every signature. It
    // holds `arrived` by reference, so that list must outlive the calls.
    auto note = [&](const char* what) { return [&arrived, what](auto&&...) { arrived.push_back(what); }; };
    auto& games = *services.games;
    games.sign_in(note("sign_in"));
    games.report_score(5, kBoard, note("report"));
    games.load_scores({.leaderboard_id = kBoard}, note("scores"));
    games.load_users({games.local_player_id()}, note("users"));
    games.set_local_player_name("Calm Porter 12", note("name"));
    auto ad = services.ads->create_rewarded_ad("unit");
    RewardedAdEvents events;
    events.loaded = note("loaded");
    events.opening = note("opening");
    events.earned_reward = note("earned");
    events.closed = note("closed");
    ad->subscribe(events);
    ad->load(AdRequest{});
    EXPECT_TRUE(arrived.empty());
    EXPECT_FALSE(ad->is_loaded());
    step();
    // The answers come in the order the calls were made, all within one frame; "loaded" is last
    // because the ad was asked for last.
    EXPECT_EQ(arrived, (std::vector<std::string>{"sign_in", "report", "scores", "users", "name", "loaded"}));
    ad->show();
    EXPECT_EQ(arrived.size(), 6u);
    step();
    EXPECT_EQ(arrived.back(), "opening");
    ad.reset();  // an ad that is gone raises nothing more, and its film goes with it
    // 16 s is longer than the film needs to reach its reward, so an "earned" still on its way
    // would have shown up by now.
    run_seconds(16);
    EXPECT_EQ(arrived.back(), "opening");
    EXPECT_EQ(video(), nullptr);
}

TEST_F(Services, TheProfileKeepsItsIdAndTakesOnlySoundNames) {
    std::string id = services.games->local_player_id(), name = services.games->local_player_name();
    EXPECT_EQ(id.size(), 16u);
    start_app();  // a restart signs in to the same profile
    EXPECT_EQ(services.games->local_player_id(), id);
    EXPECT_EQ(services.games->local_player_name(), name);
    // `accepted` starts as true so that the refusal has to come from the callback; the later
    // acceptance then has to turn it back from false.
    bool answered = false, accepted = true;
    services.games->set_local_player_name("", [&](bool ok) { answered = true, accepted = ok; });
    EXPECT_FALSE(answered);
    step();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(accepted);
    services.games->set_local_player_name("하역왕 7", [&](bool ok) { accepted = ok; });
    step();
    EXPECT_TRUE(accepted);
    // The second restart shows that the new name was stored, not just held in memory.
    start_app();
    EXPECT_EQ(services.games->local_player_name(), "하역왕 7");
}

TEST_F(Services, AReportMadeSignedOutWaitsInTheOutboxAndIsDeliveredOnceAfterARestart) {
    service_settings.refuse_sign_in = true;
    start_app();
    finish_game_with(500);
    auto reports = events("report");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("\"outcome\":\"queued\""), std::string::npos) << reports[0];
    EXPECT_TRUE(DeviceLeaderboard(prefs).rows(kBoard).empty());
    // A fresh outbox built on the store sees the report, so it was saved and can outlive the app.
    EXPECT_EQ(ScoreOutbox(prefs).size(), 1u);

    service_settings.refuse_sign_in = false;
    // The first restart signs in, delivers the waiting score and logs one report. The second finds
    // the outbox empty and logs none, while the board still holds a single row.
    for (int restart = 0; restart < 2; ++restart) {
        start_app();
        auto rows = DeviceLeaderboard(prefs).rows(kBoard);
        ASSERT_EQ(rows.size(), 1u) << "restart " << restart;
        EXPECT_EQ(rows[0].score, 500);
        EXPECT_EQ(rows[0].player_id, services.games->local_player_id()) << "the waiting report is the player's";
        EXPECT_EQ(ScoreOutbox(prefs).size(), 0u);
        EXPECT_EQ(events("report").size(), restart == 0 ? 1u : 0u) << "delivered at the first sign-in only";
    }
}

// With 7 coins the results bring the balance to 7 and the reward adds 14, which makes 21, or 3 *
// 7. With 0 coins nothing is added, yet the panel must still close and the event still be raised.
TEST_F(Services, TheRewardAddsTwiceTheGamesCoinsOnceSavesThemAndClosesThePanel) {
    for (int coins : {0, 7}) {
        prefs.remove_all();
        start_app();
        finish_game_with(10, coins);
        EXPECT_EQ(shared(*engine).saved.TotalCoin, coins) << "the results added the game's coins once";
        tap(obj("WatchBtn"));
        step();
        ASSERT_NE(video(), nullptr);
        EXPECT_EQ(events("ad").back().find("\"event\":\"shown\"") != std::string::npos, true);
        run_seconds(15.2);
        EXPECT_EQ(shared(*engine).saved.TotalCoin, 3 * coins);
        EXPECT_EQ(prefs.get_int("Coin"), 3 * coins) << "saved at once";
        EXPECT_FALSE(obj("RewardsAdsPanel").active()) << "coins " << coins;
        EXPECT_EQ(events("reward_coins").size(), 1u);
        // The 2 in this line is the same for 0 and for 7 coins: it is the multiplier, not the sum
        // paid.
        EXPECT_TRUE(logged("HandleRewardedAdRewarded event received for 2 coins"));
        // Closing the film: a new ad is asked for, and nothing more is paid.
        tap(*video()->object().find_child("AdCloseBtn"));
        step(2);
        EXPECT_EQ(video(), nullptr);
        EXPECT_TRUE(logged("HandleRewardedAdClosed event received"));
        EXPECT_NE(events("ad").back().find("loaded"), std::string::npos) << "a fresh ad is ready";
        run_seconds(1);
        EXPECT_EQ(shared(*engine).saved.TotalCoin, 3 * coins);
    }
}

TEST_F(Services, AVideoClosedBeforeItsEndEarnsNothingAndThePanelStaysOpen) {
    finish_game_with(10, 4);
    tap(obj("WatchBtn"));
    step();
    ASSERT_NE(video(), nullptr);
    // This reference belongs to the film's object, so it may be used only while the film is open.
    SceneObject& close = *video()->object().find_child("AdCloseBtn");
    EXPECT_FALSE(close.active()) << "no way out for the first seconds";
    press_back();
    EXPECT_NE(video(), nullptr) << "the back key waits for the close button too";
    EXPECT_EQ(engine->time().time_scale, 1.f) << "and never reaches the pause panel";
    run_seconds(5);
    ASSERT_TRUE(close.active());
    // Requests are counted before and after the close, so the check does not depend on how many
    // were made earlier. Each comparison adds 0 or 1.
    size_t requests = 0;
    for (auto& e : events("ad")) requests += e.find("requested") != std::string::npos;
    press_back();
    step();
    EXPECT_EQ(video(), nullptr);
    // These are the game's own 4 coins from the results; a paid reward would have made 12.
    EXPECT_EQ(shared(*engine).saved.TotalCoin, 4);
    EXPECT_TRUE(obj("RewardsAdsPanel").active());
    size_t after = 0;
    for (auto& e : events("ad")) after += e.find("requested") != std::string::npos;
    EXPECT_EQ(after, requests + 1) << "a new ad is requested once the film closes";
    EXPECT_FALSE(logged("HandleRewardedAdRewarded event received for 2 coins"));
}

TEST_F(Services, WatchWithNothingLoadedRequestsAgainAndAFailedLoadWaitsForTheNextPress) {
    // The failure is set before start_app, since the scene asks for its first ad as it starts.
    ad_settings.failure = HouseAdSettings::Failure::Load;
    start_app();
    finish_game_with(10, 3);
    EXPECT_TRUE(logged("HandleRewardedAdFailedToLoad event received with message: no fill"));
    auto requests = [&] {
        size_t n = 0;
        for (auto& e : events("ad")) n += e.find("\"requested\"") != std::string::npos;
        return n;
    };
    EXPECT_EQ(requests(), 1u) << "one request at the scene start, none since";
    tap(obj("WatchBtn"));
    step();
    EXPECT_TRUE(logged("NOT Loaded Interstitial"));
    EXPECT_EQ(video(), nullptr);
    // The press found no ad and asked for one, which takes the count from 1 to 2. That request
    // fails as well.
    EXPECT_EQ(requests(), 2u);
    run_seconds(3);
    EXPECT_EQ(requests(), 2u) << "a failed load is not retried by itself";
    EXPECT_TRUE(obj("RewardsAdsPanel").active());
    tap(obj("RewardCloseBtn"));
    EXPECT_FALSE(obj("RewardsAdsPanel").active());
    EXPECT_EQ(shared(*engine).saved.TotalCoin, 3);
}

TEST_F(Services, AFailedShowIsLoggedAndTheNextPressLoadsAnew) {
    ad_settings.failure = HouseAdSettings::Failure::Show;
    start_app();
    finish_game_with(10, 3);
    tap(obj("WatchBtn"));
    step();
    EXPECT_TRUE(logged("HandleRewardedAdFailedToShow event received with message: no fill"));
    EXPECT_EQ(video(), nullptr);
    EXPECT_TRUE(obj("RewardsAdsPanel").active());
    // The failed show used up the loaded ad, so this press finds none.
    tap(obj("WatchBtn"));
    EXPECT_TRUE(logged("NOT Loaded Interstitial"));
}

TEST_F(Services, TheLeaderboardOpensFromTheResultsWithTheOwnRowMarkedAndClosesByItsButtonOrBack) {
    finish_game_with(1234);
    tap(obj("RankBtn"));
    step(3);
    ASSERT_NE(screen(), nullptr);
    auto rows = screen()->shown_rows();
    ASSERT_EQ(rows.size(), 1u);
    // The fields are rank, name, score, date and the mark of the player's own row.
    EXPECT_EQ(rows[0], "1|" + services.games->local_player_name() + "|1234|2026-12-24|mine");
    EXPECT_EQ(screen()->shown_name(), services.games->local_player_name());
    press_back();
    step();
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(engine->time().time_scale, 1.f) << "the back key closed the screen, not opened the pause panel";
    tap(obj("RankBtn"));
    step(3);
    ASSERT_NE(screen(), nullptr);
    tap(*screen()->object().find_child("LBClose"));
    step();
    EXPECT_EQ(screen(), nullptr);
    // One event for each visit, whether the screen was closed by the back key or by its button.
    EXPECT_EQ(events("leaderboard_screen").size(), 2u);
}

TEST_F(Services, TheTitlesRankingButtonOpensTheScreenInThePlayersLanguage) {
    struct Case {
        const char* language;
        const char* title;
        const char* empty_start;
    } cases[] = {{"English", "RANKING", "No scores yet."}, {"Korean", "랭킹", "아직 기록이 없어요."}};
    for (auto c : cases) {
        prefs.remove_all();
        auto e = std::make_unique<Engine>(EngineDesc{.prefs = &prefs, .system_language = c.language});
        TestServices s;
        s.install(*e);
        for (int i = 0; i < 7 * 60; ++i) e->step({}, kFrame);  // the logo, then the menu
        // The fixture's tap, step and screen() work on `engine`, so the local one is handed over
        // before they are used.
        engine = std::move(e);
        tap(obj("RankBtn"));
        step(3);
        ASSERT_NE(screen(), nullptr) << c.language;
        EXPECT_EQ(screen()->object().find_child("LBTitle")->get<UIText>()->text, c.title);
        // rfind with position 0 tests only how the message begins; more text may follow.
        EXPECT_EQ(screen()->shown_message().rfind(c.empty_start, 0), 0u) << screen()->shown_message();
        // A new name is one tap away, and the screen shows it.
        std::string before = screen()->shown_name();
        tap(*screen()->object().find_child("LBRename"));
        step(3);
        EXPECT_NE(screen()->shown_name(), before);
        // The name is compared with `s`, the services installed on this engine, not with the
        // fixture's own.
        EXPECT_EQ(screen()->shown_name(), s.games->local_player_name());
        press_back();
        step();
        EXPECT_EQ(screen(), nullptr);
        engine.reset();
        s.reset();
    }
}

// The only score on the board is the player's 321, so the log should show that score, the player's
// id and the name found for it.
TEST_F(Services, LoadHighScoreWritesTheBoardAroundThePlayerToTheLog) {
    finish_game_with(321);
    auto& holder = engine->scene().create("Probe");
    auto& lt = holder.add<LeaderboardTest>();
    lt.LoadHighScore();
    step(3);
    std::string id = services.games->local_player_id();
    for (const std::string& line :
         {std::string("Iscore1"), "Iscore" + id, std::string("Iscore1"), std::string("Iscore321"),
          "userName : User with id '" + id + "' is " + services.games->local_player_name()})
        EXPECT_TRUE(logged(line)) << line;
}

}  // namespace lb::test
