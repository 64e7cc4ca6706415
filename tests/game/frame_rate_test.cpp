// Every timed step of the game reaches its end whatever the frame lengths: each sequence is run at
// every frame rate below, and again with one frame of the engine's cap (a phone that stutters)
// placed at each moment of it. A step that waits for a time, a position or a count to be *hit*
// fails here at some rate or moment; one that waits for it to be *passed* never does.
#include <algorithm>
#include <functional>

#include "frontend/load_game.h"
#include "frontend/score_manager.h"
#include "game_fixture.h"

namespace lb::test {

namespace {

constexpr double kFrameRates[] = {5, 7, 9, 10, 11, 15, 24, 30, 60, 120, 144};

// Frames of 1/fps, except one frame of the cap once `long_at` seconds of the sequence have passed
// (never, when negative).
struct Timing {
    double fps;
    double long_at;
};

std::string describe(const Timing& t) {
    return std::to_string(int(t.fps)) + " fps" +
           (t.long_at < 0 ? std::string() : ", a long frame at " + std::to_string(t.long_at) + " s");
}

}  // namespace

class FrameRates : public GameFixture {
protected:
    void SetUp() override {}

    // A fresh app on the title's first frame (the logo), on a fresh store.
    void start_title() {
        prefs = MemoryPreferenceStore();
        services.reset();
        engine = std::make_unique<Engine>(EngineDesc{.seed = 7, .prefs = &prefs, .system_language = "English"});
        services.install(*engine, service_settings, ad_settings);
    }
    void start_game() {
        prefs = MemoryPreferenceStore();
        start_app();
    }

    // Steps frames of `timing` until `done`; the sequence time it took, or -1 after `limit` s.
    double run_until(const Timing& timing, const std::function<bool()>& done, double limit) {
        double t = 0;
        bool long_frame_due = timing.long_at >= 0;
        while (t < limit) {
            double dt = 1.0 / timing.fps;
            if (long_frame_due && t + dt > timing.long_at) {
                dt = Time::kMaxFrame;
                long_frame_due = false;
            }
            engine->step(touches.take_frame(), dt);
            t += std::min(dt, Time::kMaxFrame);
            if (done()) return t;
        }
        return -1;
    }

    // Runs `sequence` at every frame rate, then at every rate again with the long frame at each
    // moment of its first `span` seconds, `every` apart.
    void each_timing(double span, double every, const std::function<void(const Timing&)>& sequence) {
        for (double fps : kFrameRates) {
            SCOPED_TRACE(describe({fps, -1}));
            sequence({fps, -1});
        }
        for (double fps : kFrameRates)
            for (double at = 0; at < span; at += every) {
                SCOPED_TRACE(describe({fps, at}));
                sequence({fps, at});
            }
    }

    void play_at_60() {
        play_until_started();
        ASSERT_FALSE(gm().gameover);
    }
    ScoreManager& scores() { return *obj("GameManager").get<ScoreManager>(); }
};

// The logo fades in, holds and fades out into the title's sky, the music starts, and the menu
// comes at 6.1 s.
TEST_F(FrameRates, TheIntroReachesTheMenu) {
    each_timing(6.2, 0.25, [&](const Timing& timing) {
        start_title();
        auto& title = *obj("PlayManager").get<LoadGame>();
        const double took = run_until(
            timing, [&] { return !title.gameON; }, 10);
        ASSERT_GE(took, 6.1 - 1e-3);
        EXPECT_LE(took, 6.1 + 2 * Time::kMaxFrame);
        EXPECT_TRUE(title.btnPlay->active());
        EXPECT_EQ(engine->audio().count_played("LoadingBGM"), 1);
    });
}

// READY slides in, holds, sounds once; GO; the first truck sets off 2.3 s after the start.
TEST_F(FrameRates, TheCountdownSendsTheFirstTruck) {
    each_timing(2.4, 0.05, [&](const Timing& timing) {
        start_game();
        const double took = run_until(
            timing, [&] { return !gm().ready && truck().core().run; }, 6);
        ASSERT_GT(took, 0) << "the countdown never ended";
        EXPECT_LE(took, 2.3 + 2 * Time::kMaxFrame);
        EXPECT_EQ(engine->audio().count_played("ReadySound"), 1);
        EXPECT_EQ(engine->audio().count_played("GoSound"), 1);
    });
}

// Left alone, the truck drives to the bay under its red alert and the game ends by time.
TEST_F(FrameRates, TheTruckArrivesUnderItsAlert) {
    each_timing(4.0, 0.25, [&](const Timing& timing) {
        start_game();
        play_at_60();
        float alert = 0;
        const double took = run_until(
            timing,
            [&] {
                alert = std::max(alert, truck().alert_alpha());
                return gm().gameover;
            },
            8);
        ASSERT_GT(took, 0) << "the truck never arrived";
        EXPECT_TRUE(gm().timeOver);
        EXPECT_GT(alert, 0.3f) << "the alert faded in on the way";
    });
}

// A wrong tap: three blinks, the results 2.0 s after the game ended (within one frame, at any
// rate), and the score's count-up to its end.
TEST_F(FrameRates, TheGameOverBlinksThenCountsUpTheResults) {
    each_timing(3.2, 0.1, [&](const Timing& timing) {
        start_game();
        play_at_60();
        counters().score = 4321;
        SceneObject* wrong = box_of_other_colour();
        ASSERT_NE(wrong, nullptr);
        press_at(screen_of(*wrong));
        engine->step(touches.take_frame(), 1.0 / timing.fps);
        ASSERT_TRUE(gm().gameover);
        const double results = run_until(
            timing, [&] { return obj("GameOver").active(); }, 5);
        ASSERT_GT(results, 0) << "the results never came";
        const double frame = std::min(1.0 / timing.fps, Time::kMaxFrame);
        EXPECT_GE(results, 2.0 - frame - 1e-6);
        // The game ends in the frame after the tap; the waits after it round up once, not seven times.
        if (timing.long_at < 0) {
            EXPECT_LE(results, 2.0 + 2 * frame + 1e-6);
        }
        const double counted = run_until(
            timing, [&] { return !scores().on && !scores().once; }, 5);
        ASSERT_GT(counted, 0) << "the count-up never ended";
        EXPECT_EQ(engine->events().of_type("results").size(), 1u);
    });
}

// The gold truck drives its fever out and a normal truck comes back.
TEST_F(FrameRates, TheFeverEndsAndANormalTruckComes) {
    each_timing(3.5, 0.25, [&](const Timing& timing) {
        start_game();
        play_at_60();
        gm().core().fever.feverCount = gm().core().fever.maxCount;
        truck().core().fevertime = true;
        step();
        clear_truck_colour();
        const double gold = run_until(
            timing, [&] { return truck().core().run && truck().core().TruckIndex == 5; }, 2);
        ASSERT_GT(gold, 0) << "no gold truck";
        const double back = run_until(
            timing, [&] { return truck().core().run && truck().core().TruckIndex != 5; }, 8);
        ASSERT_GT(back, 0) << "the fever never ended";
        EXPECT_FALSE(gm().gameover);
    });
}

// The extreme trigger: the truck after it brings the banner and the numbered board in.
TEST_F(FrameRates, TheExtremeEpisodeBegins) {
    each_timing(1.0, 0.05, [&](const Timing& timing) {
        start_game();
        play_at_60();
        counters().score = 50001;
        step();
        clear_truck_colour();
        const double took = run_until(
            timing, [&] { return gm().core().extreme.playEx && truck().core().run; }, 3);
        ASSERT_GT(took, 0) << "the episode never began";
        EXPECT_FALSE(gm().gameover);
    });
}

// The reward video plays to its end and pays.
TEST_F(FrameRates, TheRewardVideoPlaysToItsEnd) {
    each_timing(15.0, 1.5, [&](const Timing& timing) {
        start_game();
        play_at_60();
        counters().CoinGet = 3;
        gm().gameover = true;
        const double results = run_until(
            timing, [&] { return obj("GameOver").active(); }, 5);
        ASSERT_GT(results, 0);
        run_until(
            timing, [] { return false; }, 0.5);
        tap(obj("WatchBtn"));
        const double took = run_until(
            timing, [&] { return !engine->events().of_type("reward_coins").empty(); }, 25);
        ASSERT_GT(took, 0) << "the video never ended";
    });
}

}  // namespace lb::test
