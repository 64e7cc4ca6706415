// The play scene driven headless: countdown, placement, taps, scoring, levels, the truck.
#include <algorithm>

#include "engine/audio.h"
#include "engine/ui.h"
#include <cstdint>

#include "game_fixture.h"
#include "gameplay/combo_effects.h"
#include "rules/tuning.h"
#include "engine/physics.h"
#include "gameplay/coin_manager.h"
#include "gameplay/fever_mode_manager.h"

namespace lb::test {

using PlayScene = GameFixture;

TEST_F(PlayScene, CountdownThenPlacementPutsAllFiveColoursOnTheBoard) {
    EXPECT_TRUE(gm().ready);
    EXPECT_FALSE(truck().core().run);
    // The ready banner slides in (reaching the centre within the first second), the go banner
    // comes at 1.5 s and the truck starts 0.8 s later.
    run_seconds(1.0);
    EXPECT_EQ(engine->audio().count_played("ReadySound"), 1);
    EXPECT_EQ(engine->audio().count_played("GoSound"), 0);
    run_seconds(0.55);
    EXPECT_EQ(engine->audio().count_played("GoSound"), 1);
    EXPECT_TRUE(obj("Go").active());
    EXPECT_FALSE(truck().core().run);
    run_seconds(0.85);
    EXPECT_FALSE(obj("Go").active());
    EXPECT_TRUE(truck().core().run);
    EXPECT_EQ(engine->audio().count_played("GameBGM"), 1);
    step();
    EXPECT_FALSE(gm().once);
    for (int c = 0; c < 5; ++c) EXPECT_GT(*gm().box_count(c), 0) << "colour " << c;
    EXPECT_EQ(engine->audio().count_played("ReadySound"), 1);
}

TEST_F(PlayScene, ScoringTableByComboAndLevel) {
    struct Case {
        int combo, level, points;
    } cases[] = {{1, 1, 1},    {1, 5, 6},    {9, 1, 9},     {10, 1, 11},  {19, 1, 20}, {19, 5, 25},
                 {20, 1, 24},  {20, 5, 24},  {30, 1, 36},   {40, 1, 56},  {50, 1, 70}, {60, 1, 96},
                 {79, 1, 121}, {80, 1, 144}, {100, 1, 180}, {250, 1, 450}};
    for (auto c : cases) {
        counters().score = 0;
        gm().core().level = c.level;
        gm().CalculateScore(c.combo);
        EXPECT_EQ(counters().score, c.points) << "combo " << c.combo << " level " << c.level;
    }
}

TEST_F(PlayScene, TheScoreAndTheComboStopAtTheLargestValue) {
    // About two hours of flawless play: the sum must not wrap into a negative score.
    counters().score = INT32_MAX - 3;
    gm().CalculateScore(10);
    EXPECT_EQ(counters().score, INT32_MAX);
    gm().CalculateScore(INT32_MAX);  // a combo at the top: its points saturate too
    EXPECT_EQ(counters().score, INT32_MAX);

    play_until_started();
    counters().score = INT32_MAX - 1;
    counters().combo = INT32_MAX;
    SceneObject* target = box_of_truck_colour();
    ASSERT_NE(target, nullptr);
    tap(*target);
    EXPECT_EQ(counters().combo, INT32_MAX);
    EXPECT_EQ(counters().score, INT32_MAX);
}

TEST_F(PlayScene, LevelAndExtremeThresholdsAreStrict) {
    play_until_started();
    struct Case {
        int score, level_before, level_after;
    } cases[] = {{30000, 1, 1},  {30001, 1, 2},  {80000, 2, 2},  {80001, 2, 3},
                 {200000, 3, 3}, {200001, 3, 4}, {500000, 4, 4}, {500001, 4, 5}};
    for (auto c : cases) {
        gm().core().level = c.level_before;
        gm().core().extreme.ExtremeOn = false;
        counters().score = c.score;
        gm().core().extreme.scoreStep = 100;  // keep the extreme trigger out of this table
        gm().core().extreme.ExtremeLevel = 100;
        step();
        EXPECT_EQ(gm().core().level, c.level_after) << "score " << c.score;
    }
    EXPECT_NEAR(obj("GameBGM").get<AudioSource>()->pitch(), 1.2f, 1e-5);

    gm().core().extreme.scoreStep = gm().core().extreme.ExtremeLevel = 1;
    counters().score = 50000;
    step();
    EXPECT_FALSE(gm().core().extreme.ExtremeOn);
    counters().score = 50001;
    step();
    EXPECT_TRUE(engine->log().contains("1extremeOn"));
    EXPECT_EQ(gm().core().extreme.scoreStep, 2);
    EXPECT_EQ(gm().core().extreme.ExtremeLevel, 2);
    EXPECT_TRUE(gm().core().extreme.ExtremeOn);
    EXPECT_TRUE(truck().core().ExtremeTime) << "the next truck switch begins the episode";

    gm().core().extreme.ExtremeOn = true;  // as extreme mode will set it
    int level = gm().core().level;
    counters().score = 600000;
    gm().core().extreme.scoreStep = gm().core().extreme.ExtremeLevel = 100;
    step();
    EXPECT_EQ(gm().core().level, level) << "no level is gained while extreme mode is on";
}

TEST_F(PlayScene, CorrectTapLoadsTheBoxAndBuildsTheCombo) {
    play_until_started();
    SceneObject* target = box_of_truck_colour();
    ASSERT_NE(target, nullptr);
    int colour = truck().core().TruckIndex;
    int before = *gm().box_count(colour);
    tap(*target);
    EXPECT_EQ(counters().combo, 1);
    EXPECT_EQ(counters().score, 1);
    EXPECT_EQ(gm().core().fever.feverCount, 1);
    EXPECT_NE(target->get<Box>()->core().BoxIndex, colour) << "a loaded box takes a new colour";
    EXPECT_EQ(engine->audio().count_played("BoxClick"), 1);
    if (before > 1) {
        EXPECT_EQ(*gm().box_count(colour), before - 1);
    }
    EXPECT_FALSE(gm().gameover);
    EXPECT_EQ(engine->events().of_type("tap").size(), 1u);
}

// The combo number floats over the dock edge in the tapped box's column, clear of every box of
// the board, the top row included, for the whole of its short life.
TEST_F(PlayScene, TheComboNumberHidesNoBox) {
    play_until_started();
    counters().combo = tuning::kComboEffectFrom;
    SceneObject* target = box_of_truck_colour();
    ASSERT_NE(target, nullptr);
    const float column = target->position().x;
    tap(*target);
    SceneObject* number = nullptr;
    for (auto* o : engine->scene().objects())
        if (!o->destroyed() && o->active() && o->get<ComboText>()) number = o;
    ASSERT_NE(number, nullptr) << "a combo this long shows its number";
    EXPECT_FLOAT_EQ(number->position().x, column);
    float top_edge = -1e9f;  // the highest box edge of the board
    for (auto& b : gm().BoxObj) top_edge = std::max(top_edge, b->position().y + b->get<Sprite>()->size.y / 2);
    const ObjRef floating(number);
    for (int i = 0; i < 30 && floating.get() && !floating->destroyed(); ++i) {
        const float bottom = floating->position().y - floating->get<WorldText>()->height / 2;
        EXPECT_GE(bottom, top_edge - 0.1f) << "it may touch the lid of the top row, never cover a box";
        step();
    }
}

TEST_F(PlayScene, WrongTapEndsTheGameOnceAndBlinksTheBox) {
    play_until_started();
    SceneObject* wrong = box_of_other_colour();
    ASSERT_NE(wrong, nullptr);
    tap(*wrong);
    EXPECT_TRUE(gm().gameover);
    EXPECT_EQ(gm().core().fever.feverCount, 1) << "a wrong box tap still fills the gauge";
    Vec3 truck_at = truck().object().position();
    EXPECT_EQ(engine->audio().count_played("WrongClick"), 1);
    step();  // the entry
    EXPECT_TRUE(obj("GameOverBG").active());
    EXPECT_EQ(truck().alert_alpha(), 0.f) << "TruckOver clears the alert";
    EXPECT_FALSE(truck().core().run);
    EXPECT_EQ(engine->events().of_type("game_over").size(), 1u);
    EXPECT_EQ(wrong->get<Sprite>()->order, 15);
    run_seconds(0.15);
    EXPECT_FALSE(wrong->active_self()) << "first blink: hidden";
    run_seconds(0.3);
    EXPECT_TRUE(wrong->active_self());
    run_seconds(1.45);
    EXPECT_FALSE(obj("GameOver").active());
    run_seconds(0.15);
    EXPECT_TRUE(obj("GameOver").active()) << "results 2.0 s after the entry";
    EXPECT_EQ(truck().object().position(), truck_at) << "the truck stopped where it was";
    EXPECT_EQ(engine->events().of_type("game_over").size(), 1u) << "the entry runs once";
}

TEST_F(PlayScene, ComboRunsOutOnlyWhenStrictlyPastTheWindow) {
    play_until_started();
    counters().combo = 3;
    gm().core().combo.combotime = 0;
    gm().core().combo.comboDelay = 10 * float(kFrame);
    step(10);
    EXPECT_EQ(counters().combo, 3);
    step();
    EXPECT_EQ(counters().combo, 0);

    truck().core().run = false;  // no drive: nothing clears the hand-over flag
    run_seconds(0.2);
    counters().combo = 3;
    gm().core().combo.combotime = 0;
    counters().isModeChanging = true;
    step(20);
    EXPECT_EQ(counters().combo, 3) << "the timer stands still while the gold truck hands over";
    EXPECT_EQ(gm().core().combo.combotime, 0.f);
}

TEST_F(PlayScene, TouchCountsDecideWhatIsResolved) {
    play_until_started();
    SceneObject* a = box_of_truck_colour();
    ASSERT_NE(a, nullptr);
    // Three fingers at once: nothing is resolved, not even the first.
    Vec2 p = screen_of(*a);
    touches.press(100, p);
    touches.press(101, {10, 1900});
    touches.press(102, {1070, 1900});
    step();
    EXPECT_EQ(counters().combo, 0);
    touches.release(100, p);
    touches.release(101, {10, 1900});
    touches.release(102, {1070, 1900});
    step(2);

    // A finger held still does not tap again, and does not block a second finger.
    touches.press(200, {540, 1000});  // on the road, hits nothing
    step();
    SceneObject* b = box_of_truck_colour();
    ASSERT_NE(b, nullptr);
    Vec2 q = screen_of(*b);
    touches.press(201, q);
    step();
    EXPECT_EQ(counters().combo, 1);
    touches.release(201, q);
    touches.release(200, {540, 1000});
    run_seconds(0.1);  // past a truck change, should that tap have cleared its colour

    // Two fingers in one frame, the first wrong: both are resolved, then the game is over.
    SceneObject* wrong = box_of_other_colour();
    SceneObject* right = box_of_truck_colour();
    ASSERT_TRUE(wrong && right);
    press_at(screen_of(*wrong));
    press_at(screen_of(*right));
    step();
    EXPECT_TRUE(gm().gameover);
    EXPECT_EQ(counters().combo, 2) << "the second touch still scored";
}

TEST_F(PlayScene, ClearingAColourSendsTheNextTruckAndATapInBetweenIsWrong) {
    play_until_started();
    int colour = truck().core().TruckIndex;
    // Leave exactly one box of the truck's colour on the board.
    while (*gm().box_count(colour) > 1) {
        SceneObject* b = box_of_truck_colour();
        ASSERT_NE(b, nullptr);
        tap(*b);
        ASSERT_FALSE(gm().gameover);
        colour = truck().core().TruckIndex;
    }
    SceneObject* last = box_of_truck_colour();
    ASSERT_NE(last, nullptr);
    tap(*last);
    EXPECT_FALSE(truck().core().run);
    EXPECT_EQ(engine->audio().count_played("OK"), 1);
    EXPECT_EQ(gm().LastClickbox, last->name);
    EXPECT_EQ(gm().goal, colour) << "the cleared colour stays the goal until the truck switches";
    // Within the 0.065 s hand-over, a tap on any board box is wrong: none has the goal colour.
    SceneObject* any = box_of_other_colour();
    ASSERT_NE(any, nullptr);
    tap(*any);
    EXPECT_TRUE(gm().gameover);
}

TEST_F(PlayScene, NextTruckComesInAColourStillOnTheBoard) {
    play_until_started();
    for (int trucks = 0; trucks < 4; ++trucks) {
        int colour = truck().core().TruckIndex;
        while (*gm().box_count(colour) > 0) {
            SceneObject* b = box_of_truck_colour();
            ASSERT_NE(b, nullptr);
            tap(*b);
            ASSERT_FALSE(gm().gameover);
        }
        run_seconds(0.1);
        EXPECT_EQ(gm().Trucks, trucks + 1);
        EXPECT_TRUE(truck().core().run);
        EXPECT_GT(*gm().box_count(truck().core().TruckIndex), 0);
        step();
    }
}

TEST_F(PlayScene, AlertFadesOnlyPastTheLineAndOrderResetsIt) {
    play_until_started();
    auto& t = truck();
    while (t.object().position().x <= -0.6f) {
        EXPECT_EQ(t.alert_alpha(), 0.f);
        step();
    }
    run_seconds(0.5);
    EXPECT_GT(t.alert_alpha(), 0.1f);
    EXPECT_LE(t.alert_alpha(), 0.8f);
    t.core().run = false;
    t.Order();
    EXPECT_EQ(t.alert_alpha(), 0.f);
}

// The alert the player notices: the screen's edge glows red with the halo and pulses, and goes
// with it.
TEST_F(PlayScene, TheScreenEdgePulsesRedWhileTheAlertIsOn) {
    play_until_started();
    auto& t = truck();
    auto edge = [&] { return obj("AlertEdge").get<UIImage>()->color.a; };
    while (t.object().position().x <= -0.6f) {
        EXPECT_EQ(edge(), 0.f);
        step();
    }
    run_seconds(1.5);
    float low = 1, high = 0;
    for (int i = 0; i < 30; ++i) {  // half a second: a whole pulse
        step();
        low = std::min(low, edge());
        high = std::max(high, edge());
    }
    EXPECT_GT(high, 0.5f) << "it is seen";
    EXPECT_GT(high - low, 0.15f) << "it pulses";
    t.core().run = false;
    t.Order();
    step();
    EXPECT_EQ(edge(), 0.f) << "and goes with the halo";
}

TEST_F(PlayScene, DriveTimeFallsOncePerSwitchAndStopsAt2point5) {
    play_until_started();
    auto& t = truck();
    EXPECT_FLOAT_EQ(t.core().duration, 4.f);
    const float expected[] = {3.5f, 3.f, 2.5f, 2.5f};
    for (float want : expected) {
        t.LevelUp();
        t.LevelUp();  // two level-ups between two switches lower it once
        t.core().run = false;
        gm().CheckBoxes();
        t.Order();
        run_seconds(0.05);
        EXPECT_FLOAT_EQ(t.core().duration, want);
    }
}

TEST_F(PlayScene, TruckArrivalEndsTheGameByTimeOver) {
    play_until_started();
    run_seconds(4.1);
    EXPECT_TRUE(gm().gameover);
    EXPECT_TRUE(gm().timeOver);
    EXPECT_EQ(truck().alert_alpha(), 0.f) << "the arrival clears the alert";
    EXPECT_EQ(truck().object().position(), obj("TruckStart").position()) << "and puts the truck back at the start";
    EXPECT_EQ(engine->audio().count_played("WrongClick"), 1);
    step();
    auto over = engine->events().of_type("game_over");
    ASSERT_EQ(over.size(), 1u);
    EXPECT_NE(over[0].find("\"reason\":\"time_over\""), std::string::npos);
    // Every box of the truck's colour blinks, and no other.
    run_seconds(0.1);
    for (auto& r : gm().BoxObj) {
        bool truck_colour = r->get<Box>()->core().BoxIndex == gm().goal;
        EXPECT_EQ(r->active_self(), !truck_colour) << r->name;
    }
}

TEST_F(PlayScene, GaugeAt70CallsTheGoldTruckAndItsArrivalEndsFeverNotTheGame) {
    play_until_started();
    gm().core().fever.feverCount = 69;
    step();
    EXPECT_FALSE(truck().core().fevertime);
    EXPECT_FALSE(obj("fever1").active());
    gm().core().fever.feverCount = 70;
    step();
    EXPECT_TRUE(truck().core().fevertime);
    EXPECT_TRUE(obj("fever1").active() && obj("fever2").active());

    // The next truck change brings the gold truck and the fever board.
    truck().core().run = false;
    gm().CheckBoxes();
    gm().start(gm().ChangeTruck());
    run_seconds(0.1);
    EXPECT_EQ(truck().core().TruckIndex, 5);
    EXPECT_TRUE(obj("FeverBoard").active());
    EXPECT_TRUE(gm().BoxCheck);
    // In play, the box whose tap cleared the colour hides the normal board as its click ends.
    obj("NormalBoard").set_active(false);
    // A fever box scores 1000 plus the combo points.
    int before = counters().score;
    tap(obj("FeverBox1"));
    EXPECT_EQ(counters().score - before, 1001);
    EXPECT_FALSE(obj("FeverBox1").active_self());
    EXPECT_EQ(engine->scene().find("FeverBoard")->get<FeverModeManager>()->boxCount, 15);
    // A normal board box under the gold truck is a wrong tap; do not tap one. Let it arrive.
    run_seconds(3.1);
    EXPECT_FALSE(gm().gameover);
    EXPECT_TRUE(engine->log().contains("FeverEnd"));
    EXPECT_FALSE(obj("FeverBoard").active());
    EXPECT_TRUE(obj("NormalBoard").active());
    EXPECT_EQ(gm().core().fever.feverCount, 0);
    EXPECT_FLOAT_EQ(gm().core().combo.comboDelay, gm().core().combo.combo1);
    run_seconds(0.15);
    EXPECT_FALSE(counters().isModeChanging);
    EXPECT_TRUE(engine->log().contains("CheckMode"));
    EXPECT_NE(truck().core().TruckIndex, 5);
    EXPECT_TRUE(truck().core().run);
}

// On a slow phone (every frame 0.1 s) the bounce of the box that cleared the colour ends
// before the gold truck comes; the fever board must still take over alone: no normal box, pack
// or coin drawn or hit among the fever boxes, all of them back when the fever ends.
TEST_F(PlayScene, TheFeverBoardTakesOverAloneEvenWhenEveryFrameIsTheLongest) {
    play_until_started();
    Box& packed = *box_of_other_colour()->get<Box>();
    engine->scene().spawn(*packed.Packing, packed.object().position());
    counters().FieldPackLimit += 1;
    Box& coined = *box_of_other_colour()->get<Box>();
    coined.core().CoinAppear = coined.core().wasCoin = true;
    counters().FieldCoinLimit += 1;
    engine->scene().spawn(*coined.Coin, coined.object().position()).get<CoinManager>()->placed_by = &coined.object();
    gm().core().fever.feverCount = 70;
    step();
    ASSERT_TRUE(truck().core().fevertime);

    auto slow_frame = [&] { engine->step(touches.take_frame(), 0.1); };
    ASSERT_NO_FATAL_FAILURE(clear_truck_colour(0.1));
    for (int i = 0; i < 5; ++i) slow_frame();
    ASSERT_EQ(truck().core().TruckIndex, 5);
    ASSERT_TRUE(obj("FeverBoard").active());
    EXPECT_FALSE(obj("NormalBoard").active());
    auto pieces = [&] {
        std::vector<SceneObject*> all = engine->scene().find_all_with_tag("Pack");
        for (auto* c : engine->scene().find_all_with_tag("Coin")) all.push_back(c);
        return all;
    };
    ASSERT_GE(pieces().size(), 2u);
    for (auto* piece : pieces()) EXPECT_FALSE(piece->get<Sprite>()->enabled) << piece->name << " drawn in the fever";

    // A tap where the pack lies takes the fever box there.
    SceneObject* pack = engine->scene().find_all_with_tag("Pack").front();
    SceneObject* fever_box = nullptr;
    for (int n = 1; n <= 16; ++n) {
        SceneObject& f = obj("FeverBox" + std::to_string(n));
        Vec3 d = f.position() - pack->position();
        if (d.x * d.x + d.y * d.y < 0.01f) fever_box = &f;
    }
    ASSERT_NE(fever_box, nullptr);
    press_at(screen_of(*pack));
    slow_frame();
    EXPECT_FALSE(fever_box->active_self()) << "the fever box under the pack was taken";
    EXPECT_EQ(engine->scene().find_all_with_tag("Pack").front(), pack) << "the pack was not";

    for (int i = 0; i < 40 && !engine->log().contains("FeverEnd"); ++i) slow_frame();
    ASSERT_TRUE(engine->log().contains("FeverEnd"));
    EXPECT_TRUE(obj("NormalBoard").active());
    for (auto* piece : pieces()) {
        EXPECT_TRUE(piece->get<Sprite>()->enabled) << piece->name;
        EXPECT_TRUE(piece->get<Collider>()->enabled) << piece->name;
    }
}

}  // namespace lb::test
