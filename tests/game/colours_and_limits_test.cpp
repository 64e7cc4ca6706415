// What a colour index turns into on screen, the coins the board may hold, and the next truck's
// colour when the board is nearly empty.
#include "engine/sprite.h"
#include "game_fixture.h"

namespace lb::test {

class ColoursAndLimits : public GameFixture {
protected:
    // Five box colours no two alike, none the default ones.
    static constexpr Color kColours[5] = {{0.1f, 0.2f, 0.3f, 1},
                                          {0.9f, 0.1f, 0.1f, 1},
                                          {0.2f, 0.8f, 0.2f, 1},
                                          {0.5f, 0.5f, 0.9f, 1},
                                          {0.7f, 0.6f, 0.1f, 1}};

    // A fresh app whose player has chosen kColours before the play scene is made.
    void start_with_own_colours() {
        services.reset();
        engine = std::make_unique<Engine>(EngineDesc{.seed = 11, .prefs = &prefs, .system_language = "English"});
        services.install(*engine, service_settings, ad_settings);
        step();  // the title's first frame: the shop loads the saved colours
        for (int i = 0; i < 5; ++i) shared(*engine).shop.BoxColor[size_t(i)] = kColours[i];
        engine->load_scene_now("GameScene");
    }
    static void expect_colour(Color got, int index, const std::string& what) {
        const Color& want = kColours[index];
        EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b && got.a == want.a)
            << what << " of colour index " << index << " is drawn (" << got.r << ", " << got.g << ", " << got.b << ")";
    }
};

TEST_F(ColoursAndLimits, EveryBoxAndTheTruckAreTintedByTheirColourIndex) {
    start_with_own_colours();
    play_until_started();
    for (int n = 1; n <= 16; ++n) {
        Box& b = box(n);
        ASSERT_GE(b.core().BoxIndex, 0);
        expect_colour(b.sprite()->color, b.core().BoxIndex, "Box" + std::to_string(n));
    }
    Box& b = box(5);
    for (int i = 0; i < 30; ++i) {  // new colours keep their tint in step
        b.DecideColor();
        expect_colour(b.sprite()->color, b.core().BoxIndex, "Box5 after a new colour");
    }
    ASSERT_GE(truck().core().TruckIndex, 0);
    ASSERT_LT(truck().core().TruckIndex, 5);
    expect_colour(obj("Truck").get<Sprite>()->color, truck().core().TruckIndex, "the truck");
}

TEST_F(ColoursAndLimits, PlacedCoinsCountTowardsTheLimitSoTheBoardNeverHoldsMoreThanTwo) {
    play_until_started();
    EXPECT_EQ(counters().FieldCoinLimit, coins_on_board()) << "the first placement counts its coins";
    for (int i = 0; i < 600; ++i) {
        counters().FieldPackLimit = 3;  // no packs: every roll is a coin roll
        box(1 + i % 16).DecideColor();
    }
    step();
    EXPECT_EQ(coins_on_board(), 2);
    EXPECT_EQ(counters().FieldCoinLimit, 2);
}

TEST_F(ColoursAndLimits, TheNextTruckIsRedrawnUntilItsColourIsOnTheBoard) {
    play_until_started();
    for (int only = 0; only < 5; ++only) {
        for (int c = 0; c < 5; ++c) *gm().box_count(c) = c == only ? 1 : 0;
        for (int i = 0; i < 40; ++i) {
            truck().DecideTruck();
            ASSERT_EQ(truck().core().TruckIndex, only)
                << "draw " << i << " with only colour " << only << " on the board";
        }
    }
}

}  // namespace lb::test
