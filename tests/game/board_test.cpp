// Packs and coins on the board: their limits, the coin's own rules, and the taps on them.
#include "engine/sprite.h"
#include "gameplay/coin_manager.h"
#include "game_fixture.h"

namespace lb::test {

using Board = GameFixture;

TEST_F(Board, FullLimitsPlaceNothingWhateverTheDraws) {
    play_until_started();
    int packs = packs_on_board(), coins = coins_on_board();
    Box& b = box(1);
    for (int i = 0; i < 400; ++i) {
        counters().FieldPackLimit = 3;
        counters().FieldCoinLimit = 2;
        b.DecideColor();
        EXPECT_FALSE(b.core().packed);
        EXPECT_FALSE(b.core().CoinAppear);
    }
    step();
    EXPECT_EQ(packs_on_board(), packs);
    EXPECT_EQ(coins_on_board(), coins);
}

TEST_F(Board, DecisionsPlacePacksAndCoinsNeverBothAndNeverTwoCoinsInARow) {
    play_until_started();
    Box& b = box(2);
    int pack_count = 0, coin_count = 0;
    bool coin_before = false;
    int previous = b.core().BoxIndex;
    for (int i = 0; i < 2000; ++i) {
        counters().FieldPackLimit = 0;
        counters().FieldCoinLimit = 0;
        b.DecideColor();
        EXPECT_NE(b.core().BoxIndex, previous) << "a new colour every time";
        previous = b.core().BoxIndex;
        EXPECT_FALSE(b.core().packed && b.core().CoinAppear);
        pack_count += b.core().packed;
        coin_count += b.core().CoinAppear;
        EXPECT_FALSE(coin_before && b.core().CoinAppear) << "decision " << i;
        coin_before = b.core().CoinAppear;
    }
    // About 1/10 packs and a little under 9/100 coins (the coin mark blocks some).
    EXPECT_NEAR(pack_count / 2000.0, 0.10, 0.03);
    EXPECT_NEAR(coin_count / 2000.0, 0.08, 0.03);
    for (auto* o : engine->scene().find_all_with_tag("Pack")) engine->scene().destroy(*o);
    for (auto* o : engine->scene().find_all_with_tag("Coin")) engine->scene().destroy(*o);
    step();
}

TEST_F(Board, ACollectedCoinCountsAndItsBoxNeverReturnsInTheTrucksColour) {
    play_until_started();
    int collected = 0;
    for (int round = 0; round < 30 && collected < 6; ++round) {
        Box& b = box(1 + round % 16);
        if (b.core().CoinAppear) continue;
        // Put a coin on the box as its own decision would.
        counters().FieldCoinLimit += 1;
        b.core().CoinAppear = b.core().wasCoin = true;
        SceneObject& coin = engine->scene().spawn(*b.Coin, b.object().position());
        coin.get<CoinManager>()->placed_by = &b.object();
        step();
        EXPECT_FALSE(b.sprite()->enabled) << "the coin hides its box";
        EXPECT_FALSE(b.Cover->active_self());
        gm().CheckBoxes();
        int truck_colour = truck().core().TruckIndex;
        int coins_before = counters().CoinGet, limit_before = counters().FieldCoinLimit;
        tap(coin);
        ASSERT_FALSE(gm().gameover);
        EXPECT_EQ(counters().CoinGet, coins_before + 1);
        EXPECT_EQ(counters().FieldCoinLimit, limit_before - 1 + (b.core().CoinAppear ? 1 : 0));
        EXPECT_TRUE(b.sprite()->enabled);
        EXPECT_NE(b.core().BoxIndex, truck_colour);
        EXPECT_FALSE(b.core().CoinAppear) << "the coin's mark keeps a second coin off at once";
        EXPECT_EQ(counters().combo, 0) << "a coin does not score";
        ++collected;
        run_seconds(0.1);
    }
    EXPECT_GE(collected, 6);
    EXPECT_EQ(engine->audio().count_played("BuyAfter"), collected);
}

TEST_F(Board, ACoinThatFindsNoBoxGivesItsBoxBack) {
    play_until_started();
    Box& b = box(5);
    b.core().CoinAppear = true;
    counters().FieldCoinLimit = 1;
    SceneObject& coin = engine->scene().spawn(*b.Coin, {0, 8, 0});  // in the sky, over nothing
    coin.get<CoinManager>()->placed_by = &b.object();
    step();
    EXPECT_EQ(coins_on_board(), 0);
    EXPECT_EQ(counters().FieldCoinLimit, 0);
    EXPECT_FALSE(b.core().CoinAppear);
    gm().CheckBoxes();
    EXPECT_GE(*gm().box_count(b.core().BoxIndex), 1) << "the box counts for its colour again";
}

TEST_F(Board, APackIsTappedAwayAndScoresLikeABox) {
    play_until_started();
    counters().FieldPackLimit = 1;
    SceneObject& pack = engine->scene().spawn(*box(3).Packing, box(3).object().position());
    step();
    int counts_before = *gm().box_count(box(3).core().BoxIndex);
    tap(pack);
    EXPECT_EQ(counters().FieldPackLimit, 0);
    EXPECT_EQ(counters().combo, 1);
    EXPECT_EQ(counters().score, 1);
    EXPECT_EQ(gm().core().fever.feverCount, 1);
    EXPECT_EQ(*gm().box_count(box(3).core().BoxIndex), counts_before);
    EXPECT_EQ(engine->audio().count_played("Wood"), 1);
    EXPECT_FALSE(gm().gameover) << "the pack stood in front of its box";
    step();
    EXPECT_EQ(packs_on_board(), 0);
}

TEST_F(Board, ComboEffectsStartAtTheSeventhTap) {
    play_until_started();
    for (int taps = 1; taps <= 7; ++taps) {
        SceneObject* b = box_of_truck_colour();
        if (!b) {
            run_seconds(0.1);
            b = box_of_truck_colour();
        }
        ASSERT_NE(b, nullptr);
        tap(*b);
        ASSERT_FALSE(gm().gameover);
        bool effect = false;
        for (auto* o : engine->scene().objects()) effect |= o->name == "ComboText" && o->active();
        EXPECT_EQ(effect, taps == 7) << "after tap " << taps;
        if (counters().combo != taps) break;  // the window ran out while the truck switched
    }
}

// From the seventh tap on, a quick run of taps shows one combo count that follows the taps, not
// a stack of numbers, with its label in the player's language and a rim that reads on any box.
TEST_F(Board, AComboRunShowsOneCountThatUpdates) {
    play_until_started();
    truck().core().run = false;
    counters().combo = 6;
    gm().core().combo.combotime = 0;
    for (int taps = 0; taps < 4; ++taps) {
        SceneObject* b = box_of_truck_colour();
        if (!b) {  // the colour was cleared: the next truck comes within the combo window
            run_seconds(0.1);
            b = box_of_truck_colour();
        }
        ASSERT_NE(b, nullptr);
        tap(*b);
        ASSERT_FALSE(gm().gameover);
        step();  // the new count starts and takes over from the one before
        std::vector<SceneObject*> shown;
        for (auto* o : engine->scene().objects())
            if (o->name == "ComboText" && o->active() && !o->destroyed()) shown.push_back(o);
        ASSERT_EQ(shown.size(), 1u) << "after combo " << counters().combo;
        EXPECT_EQ(shown[0]->get<WorldText>()->text, std::to_string(counters().combo));
        EXPECT_GT(shown[0]->get<WorldText>()->outline.a, 0.f);
        EXPECT_EQ(shown[0]->find_child("ComboLabel")->get<WorldText>()->text, "COMBO");
    }
    EXPECT_GE(counters().combo, 9);
}

// While a pack or a coin lies on a box, the whole square the player sees belongs to what lies
// on top: a tap anywhere on it never reaches the box beneath, and a tap on the floor beside a
// coin (its box is hidden) does nothing at all.
class Covered : public GameFixture {
protected:
    // A box with nothing on it, of the truck's colour or of another one.
    Box& open_box(bool truck_colour) {
        for (auto& r : gm().BoxObj) {
            auto* b = r->get<Box>();
            if ((b->core().BoxIndex == truck().core().TruckIndex) == truck_colour && !b->core().CoinAppear &&
                !covered_by_pack(*r.get()))
                return *b;
        }
        ADD_FAILURE() << "no open box";
        return box(1);
    }
    SceneObject& put_pack(Box& b) {
        counters().FieldPackLimit += 1;
        SceneObject& pack = engine->scene().spawn(*b.Packing, b.object().position());
        step();
        return pack;
    }
    SceneObject& put_coin(Box& b) {
        counters().FieldCoinLimit += 1;
        b.core().CoinAppear = b.core().wasCoin = true;
        SceneObject& coin = engine->scene().spawn(*b.Coin, b.object().position());
        coin.get<CoinManager>()->placed_by = &b.object();
        step();
        gm().CheckBoxes();
        return coin;
    }
};

TEST_F(Covered, ATapOnAPacksEdgeTakesThePackNotTheBoxBeneath) {
    play_until_started();
    truck().core().run = false;  // time enough for every edge
    const Vec3 edges[] = {{0.97f, 0, 0}, {-0.97f, 0, 0}, {0, 0.97f, 0}, {0, -0.97f, 0}, {0.95f, -0.95f, 0}};
    for (Vec3 edge : edges) {
        Box& under = open_box(false);
        put_pack(under);
        int packs = counters().FieldPackLimit;
        tap_world(under.object().position() + edge);
        ASSERT_FALSE(gm().gameover) << "edge " << edge.x << "," << edge.y << " reached a box of another colour";
        EXPECT_EQ(counters().FieldPackLimit, packs - 1) << "edge " << edge.x << "," << edge.y;
        step();
    }
}

TEST_F(Covered, ATapBesideACoinReachesNeitherTheHiddenBoxNorTheCoin) {
    play_until_started();
    truck().core().run = false;
    for (bool truck_colour : {false, true}) {
        Box& under = open_box(truck_colour);
        int colour = under.core().BoxIndex;
        SceneObject& coin = put_coin(under);
        int left = *gm().box_count(colour), score = counters().score, coins = counters().CoinGet;
        for (Vec3 beside : {Vec3{0.95f, 0, 0}, Vec3{0, -0.95f, 0}, Vec3{-0.93f, 0.93f, 0}}) {
            tap_world(under.object().position() + beside);
            ASSERT_FALSE(gm().gameover) << (truck_colour ? "truck's colour" : "other colour");
            EXPECT_EQ(*gm().box_count(colour), left) << "the hidden box was counted again";
            EXPECT_EQ(counters().score, score);
            EXPECT_EQ(counters().CoinGet, coins) << "the floor beside a coin is not the coin";
            EXPECT_TRUE(under.core().CoinAppear);
        }
        tap(coin);
        EXPECT_EQ(counters().CoinGet, coins + 1);
        step();
    }
}

}  // namespace lb::test
