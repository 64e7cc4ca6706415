// Which replays are one game: the same seed and the same touches at the same moments, however
// the rest of the replay was dressed; a touch elsewhere or later, or another seed, is another.
#include <gtest/gtest.h>

#include <functional>

#include "server/game_digest.h"
#include "tests/replay/bot_game.h"

namespace lb::test {

// Changes a copy of one recorded game in one way per case and checks whether its digest stays the
// same. What counts is the seed, where on the screen the touches fall and when they come. Scaling
// both sides of such a ratio must therefore leave the digest alone, while moving one side must
// change it. Each case starts from the untouched game, so changes do not add up.
TEST(GameDigest, OneGameHoweverItIsDressedAndAnotherWhenItsTouchesDiffer) {
    const std::string kept = kept_bot_game_bytes();
    Replay game;
    std::string error;
    ASSERT_TRUE(decode_replay(std::vector<uint8_t>(kept.begin(), kept.end()), game, error)) << error;
    const std::string digest = server::game_digest(game);
    EXPECT_EQ(digest.size(), 64u);

    // Returns a reference into the replay, so the caller's change lands in it. Without the written
    // return type the lambda would return a copy. A game with no touch throws, as the case would
    // otherwise test nothing.
    auto first_touch = [](Replay& r) -> ReplayTouch& {
        for (auto& f : r.frames)
            if (!f.touches.empty()) return f.touches.front();
        throw std::runtime_error("no touch");
    };
    struct Case {
        const char* what;
        std::function<void(Replay&)> change;
        bool same;
    };
    const Case cases[] = {
        {"another language, balance, costume and best",
         [](Replay& r) {
             r.start.korean = !r.start.korean;
             r.start.coins += 999;
             r.start.costume = 7;
             r.start.best_before = 1;
         },
         true},
        {"items switched on", [](Replay& r) { r.start.truck_slow = r.start.fever_more = true; }, true},
        {"another rules version", [](Replay& r) { ++r.start.rules_version; }, true},
        {"a run of frames cut in two",
         [](Replay& r) {
             // Splits the first run that has several frames and no touches. A count of 5 becomes 3
             // and 2, so the total and the time stay the same.
             for (size_t i = 0; i < r.frames.size(); ++i)
                 if (r.frames[i].count > 1 && r.frames[i].touches.empty()) {
                     ReplayFrame tail = r.frames[i];
                     tail.count = r.frames[i].count / 2;
                     r.frames[i].count -= tail.count;
                     // Events marked on the run stay with its first part; copied to the tail they
                     // would happen twice.
                     tail.resized = tail.sent_away = false;
                     r.frames.insert(r.frames.begin() + long(i) + 1, tail);
                     // One cut is enough, and the insertion has shifted the frames behind it.
                     return;
                 }
             FAIL() << "no run";
         },
         true},
        {"twice the frame rate in twice the units",
         [](Replay& r) {
             // Doubling the units per second and the units per frame leaves each frame's length in
             // seconds as it was.
             r.start.time_base *= 2;
             for (auto& f : r.frames) f.time_units *= 2;
         },
         true},
        {"a screen twice the size",
         [](Replay& r) {
             // Touches scale with the screen: x = 100 on a width of 400 becomes 200 on 800, the
             // same place. Sizes given in later frames must grow along.
             r.start.screen_w *= 2;
             r.start.screen_h *= 2;
             for (auto& f : r.frames) {
                 f.new_w *= 2;
                 f.new_h *= 2;
                 for (auto& t : f.touches) t.x *= 2, t.y *= 2;
             }
         },
         true},
        {"another seed", [](Replay& r) { ++r.start.seed; }, false},
        {"one touch an eighth of a pixel aside", [&](Replay& r) { first_touch(r).x += 1; }, false},
        {"the input a frame later",
         [](Replay& r) {
             // Starts at 1 because it lengthens the frame before the touch, which makes the touch
             // come later without moving it on the screen.
             for (size_t i = 1; i < r.frames.size(); ++i)
                 if (!r.frames[i].touches.empty()) {
                     r.frames[i - 1].time_units += 1;
                     return;
                 }
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Replay r = game;
        c.change(r);
        EXPECT_EQ(server::game_digest(r) == digest, c.same);
    }
}

}  // namespace lb::test
