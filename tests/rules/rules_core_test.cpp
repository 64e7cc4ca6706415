// The rules core on its own, without a scene: what a tap scores, when the level rises, when the
// combo runs out, how the truck's drive times change and when it arrives.
#include <gtest/gtest.h>

#include <climits>

#include "rules/game.h"

namespace lb::rules {
namespace {

// Sets up the rules objects by writing their fields directly, calls a method or two and reads the
// result from the same fields. The parts of a Game meet in its counters: a scoring tap raises
// them, the combo clock clears the combo there and the level step reads the score. No real clock
// runs; time is whatever the test passes to tick or drive_to, so the edges of a window can be hit
// exactly.
TEST(RulesCore, ATapScoresItsComboPlusTheBonusOfItsTens) {
    // A combo of 79 earns 79 + 42 = 121 and one of 80 earns 80 + 64 = 144. Level 5 adds 5 more at
    // combos 1 and 19 (19 + 1 + 5 = 25) but nothing at 20, which gives 24 on both levels.
    struct Case {
        int32_t combo;
        int level;
        int32_t points;
    } cases[] = {
        {1, 1, 1},     {9, 1, 9}, {10, 1, 11}, {19, 1, 20}, {20, 1, 24}, {79, 1, 121},          {80, 1, 144},
        {100, 1, 180}, {1, 5, 6}, {19, 5, 25}, {20, 5, 24}, {0, 1, 0},   {INT_MAX, 1, INT_MAX},  // the bonus beyond the
                                                                                                 // table cannot wrap
                                                                                                 // the points round
    };
    for (const Case& c : cases) EXPECT_EQ(points_for_combo(c.combo, c.level), c.points) << "combo " << c.combo;
}

TEST(RulesCore, TheScoreAndTheComboSaturate) {
    Game game;
    game.counters.combo = INT_MAX;
    game.counters.score = INT_MAX - 3;
    // The tap returns what was really added, not what the combo was worth: with room for 3 points
    // it gives 3, and the next one 0.
    EXPECT_EQ(game.score_right_tap(), 3);
    EXPECT_EQ(game.counters.combo, INT_MAX);
    EXPECT_EQ(game.counters.score, INT_MAX);
    EXPECT_EQ(game.score_right_tap(), 0);
}

TEST(RulesCore, ALevelRisesOncePastItsScoreAndTightensItsWindows) {
    Game game;
    game.counters.score = 30000;
    EXPECT_EQ(game.level_step(), nullptr) << "reaching the score is not passing it";
    game.counters.score = 30001;
    ASSERT_NE(game.level_step(), nullptr);
    EXPECT_EQ(game.level, 2);
    EXPECT_FLOAT_EQ(game.combo.combo1, 2.1f);
    EXPECT_TRUE(game.truck.levelChange) << "the faster truck waits for the next switch";
    EXPECT_EQ(game.level_step(), nullptr) << "one step at a time";

    game.counters.score = INT_MAX;
    // A call rises one level at most, so even this score takes several; the loop ends on the null
    // given at the top level.
    while (game.level_step()) {}
    EXPECT_EQ(game.level, 5);
    EXPECT_FLOAT_EQ(game.combo.combo2, 1.0f);
    EXPECT_EQ(level_step_passed(5, INT_MAX), nullptr) << "the top level is the last";
    EXPECT_EQ(level_step_passed(0, INT_MAX), nullptr);
}

TEST(RulesCore, TheComboEndsOnceItsWindowHasPassedUnlessAModeIsChanging) {
    Game game;
    game.counters.combo = 4;
    game.combo.use_short_window();  // 1.5 s
    // 1.5 and 0.25 are exact in binary, so rounding cannot decide the check at the window's edge.
    game.combo.tick(1.5f, game.counters);
    EXPECT_EQ(game.counters.combo, 4) << "at the window's end it still stands";
    game.counters.isModeChanging = true;
    game.combo.tick(10.f, game.counters);
    EXPECT_EQ(game.counters.combo, 4) << "the clock stands while a mode changes over";
    game.counters.isModeChanging = false;
    // The clock goes on from 1.5 s to 1.75 s, which is past the window.
    game.combo.tick(0.25f, game.counters);  // one long frame past the window
    EXPECT_EQ(game.counters.combo, 0);
    game.score_right_tap();
    EXPECT_EQ(game.combo.combotime, 0.f) << "a scoring tap starts the clock again";
}

TEST(RulesCore, LevelsShortenTheDriveToItsFloorAndEpisodesSwapTheirOwnIn) {
    Truck truck;
    for (int i = 0; i < 10; ++i) truck.speed_up();
    EXPECT_FLOAT_EQ(truck.duration, tuning::kDriveShortest);
    truck.slow();
    // The bonus goes on top of the shortened drive, so the result lies above the floor.
    EXPECT_FLOAT_EQ(truck.duration, tuning::kDriveShortest + tuning::kSlowTruckBonus);

    const float normal = truck.duration;
    float episodes[5];
    for (float& drive : episodes) {
        truck.begin_extreme();
        drive = truck.duration;
        truck.extreme_level_up();  // as the episode begins: the next one's drive is shorter
        // Stands in for driving the episode's trucks. end_extreme must set the count back to 0, or
        // the next episode would start with its trucks already used up.
        truck.busCount = tuning::kExtremeTrucks;
        EXPECT_TRUE(truck.extreme_over());
        truck.end_extreme();
        EXPECT_FLOAT_EQ(truck.duration, normal) << "the normal drive comes back";
        EXPECT_TRUE(truck.ExOnce);
        EXPECT_EQ(truck.busCount, 0);
    }
    // Each episode's drive is a second shorter than the last until it reaches 4 s, where the fifth
    // stays.
    const float want[5] = {7, 6, 5, 4, 4};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(episodes[i], want[i], 1e-5) << "episode " << i + 1;
}

TEST(RulesCore, TheTruckArrivesOnceItsDriveHasPassedWhateverTheFrames) {
    struct Case {
        const char* what;
        bool gold;
        double at;
        bool arrived;
    } cases[] = {
        {"halfway", false, 2.0, false},
        {"at its end", false, 4.0, true},
        {"one long frame past its end", false, 4.3, true},
        {"the gold truck's shorter drive", true, 3.0, true},
        {"the gold truck before its end", true, 2.9, false},
    };
    for (const Case& c : cases) {
        Truck truck;
        truck.from = {-4, 3, 0};
        truck.to = {5, 3, 0};
        // The drive starts at time 10, so a case's `at` is the time spent driving. The 3 s passed
        // to drive_to is the gold truck's drive and counts when feverDrive is set.
        truck.runtime = 10;
        truck.feverDrive = c.gold;
        EXPECT_EQ(truck.drive_to(10 + c.at, 3.f), c.arrived) << c.what;
        // At 4.3 s of a 4 s drive the plain share would be 1.075; held at 1, it cannot carry the
        // truck beyond `to`.
        EXPECT_LE(truck.progress, 1.f);
    }
    Truck instant;
    // Dividing by this duration could give NaN, which no "has it reached the end" comparison
    // accepts, and the truck would never arrive.
    instant.duration = 0;
    EXPECT_TRUE(instant.drive_to(0, 3.f)) << "a drive of no length is over at once";
}

TEST(RulesCore, BoxCountsKnowTheirColoursAndNoOthers) {
    BoxCounts counts;
    // Colours 0 to 4. Colour 1 has a single box, so taking one through the pointer from of()
    // clears it.
    counts.count = {2, 1, 3, 1, 4};
    EXPECT_FALSE(counts.any_cleared());
    *counts.of(1) -= 1;
    EXPECT_TRUE(counts.cleared(1));
    EXPECT_TRUE(counts.any_cleared());
    // Callers must check for null before using the pointer.
    EXPECT_EQ(counts.of(-1), nullptr);
    EXPECT_EQ(counts.of(5), nullptr) << "the gold truck's colour is no box colour";
    // A colour that does not exist is not the same as one with no boxes left.
    EXPECT_FALSE(counts.cleared(5));
}

TEST(RulesCore, ANewGameStartsFromTheBeginningButLeavesTheCountersToTheScene) {
    Game game;
    // The fields are moved off their starting values first, so that one missed by new_game() would
    // show.
    game.level = 4;
    game.truck.TruckIndex = 3;
    game.truck.duration = 2.5f;
    game.fever.feverCount = 70;
    game.counters.score = 1234;
    game.new_game();
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.truck.TruckIndex, -1);
    EXPECT_FLOAT_EQ(game.truck.duration, tuning::kDriveSeconds);
    EXPECT_FALSE(game.fever.full());
    // A caller that wants to start from 0 has to clear the counters itself.
    EXPECT_EQ(game.counters.score, 1234);
}

}  // namespace
}  // namespace lb::rules
