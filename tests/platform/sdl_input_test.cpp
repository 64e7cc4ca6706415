// The desktop window's events as touches: made-up SDL events, no window needed.
#include "platform/sdl2/sdl_input.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

// A window of 100 x 200 points whose drawable has twice the pixels.
constexpr WindowSizes kRetina{100, 200, 200, 400};

// SDL keeps motion and button data in different members of the event union, so the type picks
// which one is filled, and the button argument is dropped for a motion. Positions are in window
// points.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// Unlike the mouse, a finger's x and y are fractions of the window from 0 to 1, and the id is
// SDL's own number rather than the touch id the tracker reports.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

TEST(SdlInput, TheMouseIsTouchZeroInDrawablePixels) {
    TouchTracker tracker;
    SdlInput input(tracker);
    // Points become pixels by drawable over window size: x is 10 * 200 / 100 = 20 and y is 20 *
    // 400 / 200 = 40.
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 20), kRetina);
    auto f = tracker.take_frame();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].id, 0);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(f.touches[0].position.x, 20);
    EXPECT_FLOAT_EQ(f.touches[0].position.y, 40);

    // A frame is taken after each event, so that press, move and release show up as separate
    // phases.
    input.handle(mouse(SDL_MOUSEMOTION, 30, 40), kRetina);
    f = tracker.take_frame();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(f.touches[0].position.x, 60);

    input.handle(mouse(SDL_MOUSEBUTTONUP, 30, 40), kRetina);
    f = tracker.take_frame();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Ended);
    // An ended touch is reported in one frame and is gone from the next.
    EXPECT_TRUE(tracker.take_frame().touches.empty());
}

// A drawable stretched unevenly (three pixels a point across, one down): each axis keeps its
// own factor, so mouse and finger land under the pointer.
TEST(SdlInput, EachAxisScalesByItsOwnFactor) {
    constexpr WindowSizes kUneven{100, 200, 300, 200};
    TouchTracker tracker;
    SdlInput input(tracker);
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 50), kUneven);
    auto f = tracker.take_frame();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_FLOAT_EQ(f.touches[0].position.x, 30);
    EXPECT_FLOAT_EQ(f.touches[0].position.y, 50);
    input.handle(mouse(SDL_MOUSEBUTTONUP, 10, 50), kUneven);
    // The first call takes the frame holding the mouse's Ended touch, so the finger below is alone
    // in its frame.
    tracker.take_frame();
    tracker.take_frame();

    // The fractions scale by the drawable's pixels: 0.5 * 300 = 150 and 0.25 * 200 = 50.
    input.handle(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), kUneven);
    f = tracker.take_frame();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_FLOAT_EQ(f.touches[0].position.x, 150);
    EXPECT_FLOAT_EQ(f.touches[0].position.y, 50);
}

TEST(SdlInput, IgnoresOtherButtonsMotionWithoutAPressAndTheCopiesOfTouches) {
    TouchTracker tracker;
    SdlInput input(tracker);
    // The four events share one tracker and must leave nothing behind together. The motion follows
    // a right press, so that press must not start a drag, and the final left release follows a
    // press SDL made from a touch, so it has nothing to end.
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), kRetina);
    input.handle(mouse(SDL_MOUSEMOTION, 12, 12), kRetina);
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), kRetina);
    input.handle(mouse(SDL_MOUSEBUTTONUP, 10, 10), kRetina);
    EXPECT_TRUE(tracker.take_frame().touches.empty());
}

TEST(SdlInput, FingersTakeTheLowestFreeIdFromOneAndGiveItBack) {
    TouchTracker tracker;
    SdlInput input(tracker);
    // SDL's 501 and 777 become touches 1 and 2; id 0 belongs to the mouse.
    input.handle(finger(SDL_FINGERDOWN, 501, 0.5f, 0.25f), kRetina);
    input.handle(finger(SDL_FINGERDOWN, 777, 0.1f, 0.1f), kRetina);
    auto f = tracker.take_frame();
    ASSERT_EQ(f.touches.size(), 2u);
    EXPECT_EQ(f.touches[0].id, 1);
    EXPECT_FLOAT_EQ(f.touches[0].position.x, 100);  // normalised to the drawable
    EXPECT_FLOAT_EQ(f.touches[0].position.y, 100);
    EXPECT_EQ(f.touches[1].id, 2);

    input.handle(finger(SDL_FINGERUP, 501, 0.5f, 0.25f), kRetina);
    // Taking the frame here keeps the end of the old touch 1 apart from the beginning of the new
    // one, which has the same id.
    tracker.take_frame();
    input.handle(finger(SDL_FINGERDOWN, 9, 0.9f, 0.9f), kRetina);  // takes the freed 1
    input.handle(finger(SDL_FINGERMOTION, 777, 0.2f, 0.1f), kRetina);
    input.handle(finger(SDL_FINGERUP, 12345, 0.f, 0.f), kRetina);  // never went down
    // The finger still held comes first although its id is higher, so look touches up by id, not
    // by index. Its x is 0.2 * 200 = 40, and the unknown finger adds no third touch.
    f = tracker.take_frame();
    ASSERT_EQ(f.touches.size(), 2u);
    EXPECT_EQ(f.touches[0].id, 2);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(f.touches[0].position.x, 40);
    EXPECT_EQ(f.touches[1].id, 1);
    EXPECT_EQ(f.touches[1].phase, TouchPhase::Began);
}

TEST(SdlInput, EscapeAndTheAndroidBackKeyAreTheBackKeyButNotTheirRepeats) {
    struct Case {
        SDL_Event event;
        bool back;
    };
    for (const auto& c : {Case{key(SDLK_ESCAPE), true}, Case{key(SDLK_AC_BACK), true},
                          Case{key(SDLK_ESCAPE, true), false}, Case{key(SDLK_SPACE), false}}) {
        // A fresh tracker for each case keeps one key's back press from counting for the next.
        TouchTracker tracker;
        SdlInput input(tracker);
        input.handle(c.event, kRetina);
        EXPECT_EQ(tracker.take_frame().back_pressed, c.back) << "key " << c.event.key.keysym.sym;
    }
}

}  // namespace
}  // namespace lb
