// Extreme mode in the real play scene: the numbered board, its order rule, nine trucks a
// spell with their own drive times, the sweep of coins and packs, and the bot playing it.
#include "tests/game/test_services.h"
#include <set>

#include "app/autoplay.h"
#include "engine/audio.h"
#include "extreme_fixture.h"

namespace lb::test {

using Extreme = ExtremeFixture;

// Runs right after SetUp, with no episode begun: the boxes, their labels and their covers must
// already exist in the scene. Names go into a set, so a duplicate name makes the set smaller than
// the box count and fails the last check.
TEST_F(Extreme, TheBoardIsRealAndEachBoxIsNamedTaggedAndNumbered) {
    ASSERT_GE(episode_boxes(), 20);
    std::set<std::string> names;
    em().each_box([&](ExtremeBox& b) {
        names.insert(b.object().name);
        EXPECT_EQ(b.object().tag, "Extreme");
        EXPECT_TRUE(b.boxNum && b.boxNum->get<WorldText>()) << b.object().name;
        EXPECT_TRUE(b.text) << b.object().name;
        EXPECT_TRUE(b.Cover) << b.object().name;
    });
    EXPECT_EQ(int(names.size()), episode_boxes());
}

TEST_F(Extreme, OrderInvariantHoldsAfterSettingEveryTapAndTheBomb) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        start_app(seed);
        play_until_started();
        start_episode();
        wait_for_truck();
        ASSERT_TRUE(order_invariant_holds(truck().core().TruckIndex)) << "after IdleSetting";
        for (int trucks = 0; trucks < 3; ++trucks) {
            clear_extreme_truck(
                [&] { ASSERT_TRUE(order_invariant_holds(truck().core().TruckIndex)) << "after a tap"; });
            if (HasFatalFailure()) return;
        }
        wait_for_truck();
        gm().core().items.canBomb = true;
        gm().BombClick();
        EXPECT_TRUE(order_invariant_holds(-1)) << "after the bomb every colour starts at 1";
        run_seconds(0.1);
        clear_extreme_truck();
        EXPECT_FALSE(gm().gameover) << "the renumbered board can be played";
    }
}

TEST_F(Extreme, NumbersShowForTheTrucksColourOnlyAndTheOrderIsEnforced) {
    play_until_started();
    start_episode();
    wait_for_truck();
    int g = truck().core().TruckIndex;
    em().each_box([&](ExtremeBox& b) {
        EXPECT_TRUE(b.text->active());
        EXPECT_EQ(b.boxNum->active(), b.core().BoxIndex == g) << b.object().name;
    });
    // Number 1, then number 2 is the one to tap.
    SceneObject* first = next_extreme_box();
    ASSERT_NE(first, nullptr);
    int gauge = gm().core().fever.feverCount;
    tap(*first);
    auto* moved = first->get<ExtremeBox>();
    EXPECT_NE(moved->core().BoxIndex, g);
    EXPECT_EQ(moved->core().BoxOrderNum, em().max_count(moved->core().BoxIndex))
        << "a recoloured box is last of its colour";
    EXPECT_FALSE(moved->boxNum->active()) << "its number waits for the next truck";
    EXPECT_EQ(em().current_num(g), 2);
    EXPECT_NE(engine->events().of_type("tap").back().find("\"outcome\":\"extreme\""), std::string::npos);
    EXPECT_EQ(gm().core().fever.feverCount, gauge) << "extreme taps do not fill the gauge";
    if (em().max_count(g) < 2) GTEST_SKIP() << "this seed gave the colour only two boxes";
    // A box of the right colour with a later number ends the game.
    SceneObject* later = nullptr;
    em().each_box([&](ExtremeBox& b) {
        if (b.core().BoxIndex == g && b.core().BoxOrderNum == em().current_num(g) + 1) later = &b.object();
    });
    ASSERT_NE(later, nullptr);
    tap(*later);
    EXPECT_TRUE(gm().gameover);
    EXPECT_EQ(engine->audio().count_played("WrongClick"), 1);
    EXPECT_NE(engine->events().of_type("tap").back().find("\"outcome\":\"wrong\""), std::string::npos);
}

TEST_F(Extreme, AnEpisodeSweepsCoinsAndPacksAndLastsNineTrucks) {
    play_until_started();
    gm().core().level = 5;  // no level-up waits to shorten the restored drive time
    // A board with coins and packs on it, the counters as their placing left them.
    for (int i = 0; i < 40 && (packs_on_board() == 0 || coins_on_board() == 0); ++i) {
        gm().core().items.canBomb = true;
        gm().BombClick();  // new colours place new packs and coins
        run_seconds(0.1);
    }
    ASSERT_GT(packs_on_board() + coins_on_board(), 0);
    float normal = truck().core().duration;
    start_episode();
    run_seconds(0.2);
    EXPECT_EQ(packs_on_board(), 0);
    EXPECT_EQ(coins_on_board(), 0);
    EXPECT_EQ(counters().FieldPackLimit, 0);
    EXPECT_EQ(counters().FieldCoinLimit, 0);
    EXPECT_FALSE(obj("NormalBoard").active()) << "the cleared box's bounce took the normal board away";
    EXPECT_FLOAT_EQ(truck().core().duration, 7.f);
    int trucks_before = gm().Trucks;
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE("extreme truck " + std::to_string(k));
        wait_for_truck();
        EXPECT_TRUE(gm().core().extreme.playEx);
        EXPECT_EQ(truck().core().busCount, k);
        clear_extreme_truck();
        if (HasFatalFailure()) return;
    }
    run_seconds(0.1);
    EXPECT_FALSE(gm().core().extreme.playEx);
    EXPECT_FALSE(gm().core().extreme.ExtremeOn);
    EXPECT_FALSE(truck().core().ExtremeTime);
    EXPECT_EQ(truck().core().busCount, 0);
    EXPECT_FLOAT_EQ(truck().core().duration, normal) << "the normal drive time comes back";
    EXPECT_EQ(gm().Trucks - trucks_before, 10) << "nine trucks, then two switches at the end";
    run_seconds(0.3);
    EXPECT_FALSE(obj("ExtremeBoard").active()) << "the last tapped box took the board away";
    EXPECT_TRUE(obj("NormalBoard").active());
    EXPECT_TRUE(engine->log().contains("ExtremeTruck End"));
    EXPECT_EQ(engine->events().of_type("extreme_end").size(), 1u);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(em().max_count(c), 0);
    clear_normal_truck();
    EXPECT_FALSE(gm().gameover) << "normal play goes on";
}

// On a slow phone every frame is the longest the clock allows (0.1 s): each board still leaves
// when the other comes.
TEST_F(Extreme, TheBoardsChangeEvenWhenEveryFrameIsTheLongest) {
    play_until_started();
    counters().score = 50001;
    step();
    ASSERT_NO_FATAL_FAILURE(clear_truck_colour(0.1));
    for (int i = 0; i < 5; ++i) engine->step(touches.take_frame(), 0.1);
    ASSERT_TRUE(gm().core().extreme.playEx);
    EXPECT_FALSE(obj("NormalBoard").active());
    for (int k = 0; k < 8; ++k) clear_extreme_truck();
    wait_for_truck();
    int g = truck().core().TruckIndex;
    for (int guard = 0; guard < 64 && em().max_count(g) > 0; ++guard) {
        SceneObject* b = next_extreme_box();
        ASSERT_NE(b, nullptr);
        press_at(screen_of(*b));
        engine->step(touches.take_frame(), 0.1);
        ASSERT_FALSE(gm().gameover);
    }
    for (int i = 0; i < 5; ++i) engine->step(touches.take_frame(), 0.1);
    EXPECT_FALSE(gm().core().extreme.playEx);
    EXPECT_FALSE(obj("ExtremeBoard").active());
    EXPECT_TRUE(obj("NormalBoard").active());
}

TEST_F(Extreme, FourEpisodesDriveSevenSixFiveAndFourSeconds) {
    play_until_started();
    gm().core().level = 5;  // no level-up pending at an episode's first switch
    const float drive[] = {7, 6, 5, 4, 4};
    for (float want : drive) {
        SCOPED_TRACE("episode drive " + std::to_string(want));
        start_episode();
        EXPECT_FLOAT_EQ(truck().core().duration, want);
        for (int k = 0; k < 9; ++k) clear_extreme_truck();
        if (HasFatalFailure()) return;
        run_seconds(0.4);
        ASSERT_FALSE(gm().core().extreme.playEx);
    }
    auto starts = engine->events().of_type("extreme_start");
    ASSERT_EQ(starts.size(), 5u);
    EXPECT_NE(starts[3].find("\"episode\":4,\"drive\":4.0"), std::string::npos) << starts[3];
}

TEST_F(Extreme, AScoreStepPassedDuringAnEpisodeIsUsedUp) {
    play_until_started();
    start_episode();
    EXPECT_EQ(gm().core().extreme.scoreStep, 2);
    counters().score = 2 * 50000 + 1;
    step();
    EXPECT_EQ(gm().core().extreme.scoreStep, 3) << "the trigger fires";
    EXPECT_TRUE(engine->log().contains("2extremeOn"));
    for (int k = 0; k < 9; ++k) clear_extreme_truck();
    run_seconds(0.4);
    EXPECT_FALSE(truck().core().ExtremeTime);
    for (int k = 0; k < 3; ++k) clear_normal_truck();
    run_seconds(0.1);
    EXPECT_FALSE(gm().core().extreme.playEx) << "no second episode for the step passed during the first";
    EXPECT_EQ(engine->events().of_type("extreme_start").size(), 1u);
}

TEST_F(Extreme, AtTheTopScoreTheNextStepLiesBeyondReach) {
    play_until_started();
    counters().score = INT32_MAX;
    gm().core().extreme.scoreStep = gm().core().extreme.ExtremeLevel =
        INT32_MAX / 50000 + 1;  // its threshold does not fit an int
    int step_before = gm().core().extreme.scoreStep;
    step();
    EXPECT_EQ(gm().core().extreme.scoreStep, step_before);
    EXPECT_FALSE(truck().core().ExtremeTime);
}

TEST_F(Extreme, ABombBeforeTheBoardArrivesRefreshesTheNormalBoardAndTheEpisodeStartsClean) {
    play_until_started();
    counters().score = 50001;
    step();
    ASSERT_TRUE(gm().core().extreme.ExtremeOn);
    ASSERT_FALSE(gm().core().extreme.playEx);
    gm().core().items.canBomb = true;
    gm().BombClick();
    for (int c = 0; c < 5; ++c) EXPECT_EQ(em().max_count(c), 0) << "the episode numbers its board itself";
    run_seconds(0.1);
    ASSERT_TRUE(gm().core().extreme.playEx) << "the bomb's truck change begins the episode";
    EXPECT_FALSE(obj("NormalBoard").active()) << "no tapped box is left to take the normal board away";
    wait_for_truck();
    EXPECT_TRUE(order_invariant_holds(truck().core().TruckIndex));
    clear_extreme_truck();
    EXPECT_FALSE(gm().gameover);
}

// The clear bomb at every moment of an episode (and between the trigger and its start), with a
// tap on a box of the old truck's colour while the new truck is on its way: that tap is not
// taken, so every colour's numbers stay in step and a player who never misses clears the
// whole episode.
TEST_F(Extreme, ABombAtAnyMomentOfAnEpisodeLeavesEveryTruckClearable) {
    for (int bomb_before_truck = 0; bomb_before_truck <= 9; ++bomb_before_truck) {
        SCOPED_TRACE(::testing::Message() << "bomb before extreme truck " << bomb_before_truck);
        start_app(11 + uint64_t(bomb_before_truck));
        play_until_started();
        counters().score = 50001;
        step();
        ASSERT_TRUE(gm().core().extreme.ExtremeOn);
        if (bomb_before_truck > 0) {
            clear_normal_truck();
            run_seconds(0.1);
            ASSERT_TRUE(gm().core().extreme.playEx);
            for (int t = 1; t < bomb_before_truck; ++t) clear_extreme_truck();
            wait_for_truck();
        }
        const int old_colour = truck().core().TruckIndex;
        gm().core().items.canBomb = true;
        gm().BombClick();
        // A finger on the old colour's first box just after the bomb.
        SceneObject* old_box = nullptr;
        if (gm().core().extreme.playEx)
            em().each_box([&](ExtremeBox& b) {
                if (!old_box && b.core().BoxIndex == old_colour && b.core().BoxOrderNum == 1) old_box = &b.object();
            });
        else
            old_box = box_of_truck_colour();
        if (old_box) {  // the new colours may have left it none
            const int score = counters().score;
            tap(*old_box);
            EXPECT_EQ(counters().score, score) << "a tap of the old colour is not taken";
        }
        ASSERT_FALSE(gm().gameover);
        run_seconds(0.1);  // the bomb's truck change (after the ninth truck it ends the episode)
        for (int guard = 0; guard < 12 && gm().core().extreme.playEx; ++guard) {
            wait_for_truck();
            if (!gm().core().extreme.playEx) break;
            ASSERT_TRUE(order_invariant_holds(truck().core().TruckIndex));
            clear_extreme_truck();
            ASSERT_FALSE(gm().gameover);
            run_seconds(0.1);
        }
        EXPECT_FALSE(gm().core().extreme.playEx) << "the episode ended";
        EXPECT_FALSE(gm().gameover);
    }
}

// The bot, at a human pace, through several seeds: at least two whole episodes each, and never
// a board it cannot finish.
TEST(ExtremeBot, PlaysThroughTwoEpisodesOnSeveralSeeds) {
    for (uint64_t seed : {1u, 4u, 9u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        MemoryPreferenceStore prefs;
        // The engine keeps a pointer to prefs, so prefs is declared first and outlives it. The
        // services come after the engine and are therefore destroyed before it.
        Engine engine(EngineDesc{.seed = seed, .prefs = &prefs, .system_language = "English"});
        TestServices services;
        services.install(engine);
        auto bot = make_autoplay(engine, AutoplayOptions{.taps_per_second = 8, .seed = seed});
        TouchTracker touches;
        size_t ends = 0;
        // Allows at most 14400 frames, which is 240 s of play at 1/60 s, and stops early once two
        // episodes have ended.
        for (int frame = 0; frame < 60 * 240 && ends < 2; ++frame) {
            // The bot feeds its touches before take_frame, so they reach the engine in this same
            // step.
            bot->feed(engine, touches);
            engine.step(touches.take_frame(), 1.0 / 60);
            ends = engine.events().of_type("extreme_end").size();
        }
        EXPECT_GE(ends, 2u);
        EXPECT_TRUE(engine.events().of_type("game_over").empty());
        EXPECT_FALSE(engine.log().contains("no colour left"));
    }
}

}  // namespace lb::test
