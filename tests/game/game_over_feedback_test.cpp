// A lost game is felt at once and explained: the entry shakes the world, flashes it and plays
// the sting (no silent wait for the results); the results say what lost the game and call the
// best they show the previous one when this game beat it.
#include "engine/sprite.h"
#include "engine/ui.h"
#include "game_fixture.h"
#include "gameplay/game_over_jolt.h"

namespace lb::test {

class GameOverFeedback : public GameFixture {
protected:
    Vec3 camera_at() { return main_camera(engine->scene())->object().position(); }
    Sprite& flash() { return *obj("GameOverJolt").get<Sprite>(); }
    std::string text_of(const char* name) { return obj(name).get<UIText>()->text; }
};

TEST_F(GameOverFeedback, TheEntryShakesFlashesAndStingsThenLeavesTheCameraWhereItWas) {
    struct Case {
        const char* how;
        bool time_over;
    } cases[] = {{"wrong tap", false}, {"time over", true}};
    for (auto c : cases) {
        start_app();
        play_until_started();
        const Vec3 home = camera_at();
        if (c.time_over) {
            gm().timeOver = true;
            gm().gameover = true;
        } else {
            tap(*box_of_other_colour());
            ASSERT_TRUE(gm().gameover);
        }
        step();  // the entry
        EXPECT_EQ(engine->audio().count_played("GameOverSting"), 1) << c.how;
        EXPECT_TRUE(flash().enabled) << c.how;
        EXPECT_GT(flash().color.a, 0.3f) << c.how;
        float moved = 0;
        for (int i = 0; i < 6; ++i) {
            step();
            Vec3 d = camera_at() - home;
            moved = std::max(moved, std::fabs(d.x) + std::fabs(d.y));
        }
        EXPECT_GT(moved, 0.05f) << c.how << ": the world shakes";
        run_seconds(0.5);
        EXPECT_EQ(camera_at(), home) << c.how << ": and comes to rest where it was";
        EXPECT_FALSE(flash().enabled) << c.how;
    }
}

TEST_F(GameOverFeedback, TheResultsSayWhyAndCallABeatenBestThePreviousOne) {
    struct Case {
        const char* language;
        bool time_over;
        int saved_best, score;
        const char* reason;
        const char* best_label;
    } cases[] = {
        {"English", false, 50, 10, "A box of another colour!", "BEST"},
        {"English", true, 50, 80, "The truck reached the bay!", "PREVIOUS BEST"},
        {"Korean", false, 50, 80, "다른 색 상자를 눌렀어요!", "이전 최고 점수"},
        {"Korean", true, 50, 50, "트럭이 도착해 버렸어요!", "최고 점수"},
    };
    for (auto c : cases) {
        prefs.remove_all();
        prefs.set_int("HighScore", c.saved_best);
        start_app(7, c.language);
        play_until_started();
        counters().score = c.score;
        gm().timeOver = c.time_over;
        gm().gameover = true;
        run_seconds(2.2);
        ASSERT_TRUE(obj("GameOver").active());
        EXPECT_EQ(text_of("ResultReason"), c.reason);
        EXPECT_EQ(text_of("HSLabel"), c.best_label);
        EXPECT_EQ(text_of("HS"), std::to_string(c.saved_best)) << "the number is still the one from before";
    }
}

TEST_F(GameOverFeedback, TheStingWaitsWithTheGameBehindThePausePanel) {
    play_until_started();
    const Vec3 home = camera_at();
    tap(*box_of_other_colour());
    touches.back();
    step();  // the entry runs in this tick; the panel opens in the same frame
    run_seconds(1);
    EXPECT_TRUE(flash().enabled) << "the flash holds while paused";
    touches.back();
    step();
    run_seconds(0.6);
    EXPECT_EQ(camera_at(), home);
    EXPECT_FALSE(flash().enabled);
}

}  // namespace lb::test
