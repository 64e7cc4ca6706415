// The input script: the parser's reading of each kind of line and its errors (by line number),
// and the player's feeding of a TouchTracker frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input_script.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/ui.h"

namespace lb {
namespace {

using Kind = ScriptEvent::Kind;

// Checks the script reader in two halves: parse_input_script turns text into timed events or an
// error, and ScriptPlayer turns those events into touches on a TouchTracker. The parse tests hand
// text in and look at the events or the message. The player tests go through
// ScriptPlayerTest::play, which moves the parsed events into a player, feeds it before each engine
// step and keeps the input the engine saw. Engine and tracker belong to the fixture, so a test
// that needs a scene builds it before calling play.
TEST(InputScriptParse, ReadsEveryKindOfLine) {
    const char* text =
        "# a comment line\n"
        "\n"
        "at 1.5 tap 540 1600          # trailing comment\n"
        "at 2 tap-object  Main Camera \r\n"
        "  at 2.5   down 1 100 200\n"
        "at 2.6 move 1 300.5 -20\n"
        "at 2.7 up 1\n"
        "at 3.0 tap2 100 200 900 200\n"
        "at 3.0 back";  // same time as the line before; no final newline
    InputScript s;
    std::string error;
    ASSERT_TRUE(parse_input_script(text, s, error)) << error;
    ASSERT_EQ(s.events.size(), 7u);
    const Kind kinds[] = {Kind::Tap, Kind::TapObject, Kind::Down, Kind::Move, Kind::Up, Kind::Tap2, Kind::Back};
    const int lines[] = {3, 4, 5, 6, 7, 8, 9};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(s.events[i].kind, kinds[i]) << i;
        EXPECT_EQ(s.events[i].line, lines[i]) << i;
    }
    EXPECT_DOUBLE_EQ(s.events[0].at, 1.5);
    EXPECT_FLOAT_EQ(s.events[0].p.x, 540);
    EXPECT_FLOAT_EQ(s.events[0].p.y, 1600);
    EXPECT_EQ(s.events[1].object, "Main Camera");  // the rest of the line, trimmed
    EXPECT_EQ(s.events[2].touch, 1);
    EXPECT_FLOAT_EQ(s.events[3].p.x, 300.5f);
    EXPECT_FLOAT_EQ(s.events[3].p.y, -20);
    EXPECT_FLOAT_EQ(s.events[5].p2.x, 900);
}

TEST(InputScriptParse, EmptyAndCommentOnlyScriptsHaveNoEvents) {
    for (const char* text : {"", "\n\n", "# nothing\n   # still nothing"}) {
        InputScript s;
        std::string error;
        EXPECT_TRUE(parse_input_script(text, s, error)) << text;
        EXPECT_TRUE(s.events.empty());
    }
}

TEST(InputScriptParse, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"tap 1 2", "line 1: expected 'at TIME ACTION ...', got 'tap'"},
        {"at 1.0", "line 1: expected 'at TIME ACTION ...'"},
        {"# ok\nat x tap 1 2", "line 2: time 'x' is not a number"},
        {"at 1.0s tap 1 2", "line 1: time '1.0s' is not a number"},
        {"at nan tap 1 2", "line 1: time 'nan' is not a number"},
        {"at -1 tap 1 2", "line 1: time '-1' is negative"},
        {"at 2 tap 1 2\nat 1 tap 1 2", "line 2: time '1' is earlier than the line before it"},
        {"at 1 tapp 1 2", "line 1: unknown action 'tapp'"},
        {"at 1 tap 1", "line 1: 'tap' takes X Y, got 1 word"},
        {"at 1 tap 1 2 3", "line 1: 'tap' takes X Y, got 3 words"},
        {"at 1 tap one 2", "line 1: 'one' is not a number"},
        {"at 1 tap-object", "line 1: 'tap-object' takes the NAME of a scene object"},
        {"at 1 tap-object   # no name", "line 1: 'tap-object' takes the NAME of a scene object"},
        {"at 1 back now", "line 1: 'back' takes nothing more, got 1 word"},
        {"at 1 tap2 1 2 3", "line 1: 'tap2' takes X1 Y1 X2 Y2, got 3 words"},
        {"at 1 down -1 5 5", "line 1: touch id '-1' is not a whole number 0 or more"},
        {"at 1 down 1.5 5 5", "line 1: touch id '1.5' is not a whole number 0 or more"},
        {"at 1 down 1 5 5\nat 2 down 1 6 6", "line 2: touch 1 is already down"},
        {"at 1 move 2 5 5", "line 1: touch 2 is not down"},
        {"at 1 down 2 5 5\nat 2 up 2\n\nat 3 up 2", "line 4: touch 2 is not down"},
    };
    for (auto& c : cases) {
        InputScript s;
        std::string error;
        EXPECT_FALSE(parse_input_script(c.text, s, error)) << c.text;
        // rfind with position 0 can match at the start alone, so this is a starts-with test;
        // wording after the expected part may change freely.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "script: " << c.text << "\nerror:  " << error;
        // This holds even where an earlier line was good: in the row with times 2 and 1 the first
        // tap is valid, yet no event is left behind.
        EXPECT_TRUE(s.events.empty());
    }
}

TEST(InputScriptParse, AHugeWordIsQuotedShortInTheError) {
    // A 10 MB word makes a one-line message that still says what the word was and how long.
    const std::string huge(10 * 1024 * 1024, 'x');
    // The same script and error string go through three failing parses, so a failure has to
    // replace the old message and not append to it.
    InputScript s;
    std::string error;
    EXPECT_FALSE(parse_input_script("at 1 tap " + huge + " 2", s, error));
    EXPECT_EQ(error, "line 1: '" + std::string(40, 'x') + "...' (10485760 bytes) is not a number");

    // A cut never splits a letter, and bytes a terminal would act on are shown as '?'.
    std::string korean;
    for (int i = 0; i < 20; ++i) korean += "\xEA\xB0\x80";  // 20 x U+AC00, 60 bytes
    EXPECT_FALSE(parse_input_script("at 1 tap " + korean + " 2", s, error));
    std::string first13;
    // The quote limit seen above is 40 bytes. Thirteen of these 3-byte letters take 39, and a
    // fourteenth would end at 42, so the cut falls back to 13 letters.
    for (int i = 0; i < 13; ++i) first13 += "\xEA\xB0\x80";
    EXPECT_EQ(error, "line 1: '" + first13 + "...' (60 bytes) is not a number");
    EXPECT_FALSE(parse_input_script("at 1 tap \x1b[2J 2", s, error));
    EXPECT_EQ(error, "line 1: '?[2J' is not a number");
}

TEST(InputScriptParse, UnreadableFileIsAnError) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(load_input_script("/nonexistent/folder/script.txt", s, error));
    EXPECT_EQ(error, "cannot read script /nonexistent/folder/script.txt");
    EXPECT_FALSE(load_input_script("/", s, error));  // a folder is not an empty script
    EXPECT_EQ(error, "cannot read script /");
}

// Steps a bare engine at 60 fps, feeding the player as the headless shell does, and keeps
// each frame's input.
class ScriptPlayerTest : public ::testing::Test {
protected:
    static constexpr double kDt = 1.0 / 60;

    // Returns one InputFrame per completed step, so on a fresh engine frame i ends at clock (i +
    // 1) / 60. A feed failure ends the run early with fewer frames and copies the message to
    // error_out, which is otherwise left untouched. A parse failure is recorded by EXPECT and the
    // run goes on.
    std::vector<InputFrame> play(const char* text, int frames, std::string* error_out = nullptr) {
        InputScript script;
        std::string error;
        EXPECT_TRUE(parse_input_script(text, script, error)) << error;
        ScriptPlayer player(std::move(script));
        std::vector<InputFrame> seen;
        for (int i = 0; i < frames; ++i) {
            // The player is given the clock the coming step will reach, not the present one. That
            // is why an event at 0.05 lands in frame 2, whose step ends at 3 / 60; with the
            // present clock it would come a frame later.
            if (!player.feed(engine.time().unscaled_clock + kDt, engine, tracker, error)) {
                if (error_out) *error_out = error;
                break;
            }
            engine.step(tracker.take_frame(), kDt);
            seen.push_back(engine.input());
        }
        return seen;
    }

    Engine engine{EngineDesc{}};
    TouchTracker tracker;
};

TEST_F(ScriptPlayerTest, TapBeginsInTheFrameThatReachesItsTimeAndEndsInTheNext) {
    auto frames = play("at 0.05 tap 10 20", 5);  // 0.05 s is the third frame at 60 fps
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_TRUE(frames[0].touches.empty());
    EXPECT_TRUE(frames[1].touches.empty());
    ASSERT_EQ(frames[2].touches.size(), 1u);
    EXPECT_EQ(frames[2].touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(frames[2].touches[0].id, 0);
    EXPECT_FLOAT_EQ(frames[2].touches[0].position.x, 10);
    EXPECT_FLOAT_EQ(frames[2].touches[0].position.y, 20);
    ASSERT_EQ(frames[3].touches.size(), 1u);
    EXPECT_EQ(frames[3].touches[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(frames[4].touches.empty());
}

TEST_F(ScriptPlayerTest, HeldTouchIsDraggedAndLiftedWhereItWasLastPut) {
    // The steps end at about 0.017, 0.033 and 0.05 s, so the three lines fall due in frames 0, 1
    // and 2, one phase in each. 'up' carries no position, which leaves the player to reuse the
    // last one.
    auto frames = play("at 0 down 3 100 200\nat 0.02 move 3 300 200\nat 0.05 up 3", 5);
    ASSERT_EQ(frames.size(), 5u);
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(frames[i].touches.size(), 1u) << i;
        EXPECT_EQ(frames[i].touches[0].id, 3);
        EXPECT_EQ(frames[i].touches[0].phase, phases[i]) << i;
    }
    EXPECT_FLOAT_EQ(frames[2].touches[0].position.x, 300);  // lifted where it was dragged to
    EXPECT_TRUE(frames[3].touches.empty());
}

TEST_F(ScriptPlayerTest, TwoTapsInOneFrameAndTapsBesideAHeldTouchGetTheirOwnIds) {
    // The tap2 touches end in frame 1, so id 0 is free again when 'down 0' falls due at 0.1 s, in
    // frame 5.
    auto frames = play("at 0 tap2 1 2 3 4\nat 0.1 down 0 5 5\nat 0.2 tap 7 7", 14);
    ASSERT_EQ(frames[0].touches.size(), 2u);
    EXPECT_EQ(frames[0].touches[0].id, 0);
    EXPECT_EQ(frames[0].touches[1].id, 1);
    EXPECT_EQ(frames[0].touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(frames[0].touches[1].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(frames[0].touches[1].position.x, 3);
    // Frame 12 reaches 0.2 s: touch 0 is held, so the tap takes id 1.
    ASSERT_EQ(frames[11].touches.size(), 2u);
    EXPECT_EQ(frames[11].touches[0].id, 0);
    EXPECT_EQ(frames[11].touches[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(frames[11].touches[1].id, 1);
    EXPECT_EQ(frames[11].touches[1].phase, TouchPhase::Began);
}

TEST_F(ScriptPlayerTest, BackKeyIsPressedInOneFrameOnly) {
    // 0.02 s lies between the first step's end at 0.0167 and the second's at 0.0333, so the key
    // belongs to frame 1.
    auto frames = play("at 0.02 back", 3);
    EXPECT_FALSE(frames[0].back_pressed);
    EXPECT_TRUE(frames[1].back_pressed);
    EXPECT_FALSE(frames[2].back_pressed);
}

TEST_F(ScriptPlayerTest, TapObjectHitsWorldObjectsThroughTheCameraAndWidgetsThroughTheirCanvas) {
    Scene& scene = engine.scene();
    auto& cam = scene.create("Main Camera", nullptr, {0, 0, -10});
    cam.add<Camera>().ortho_size = 9.6f;  // 1920 px tall: 100 px per unit
    scene.create("Crate", nullptr, {2, 3, 0});
    auto& canvas = scene.create("Canvas");
    canvas.add<Canvas>();
    auto& panel = scene.create("Panel", &canvas, {100, -200, 0});
    auto& button = scene.create("OkButton", &panel, {0, -100, 0});
    button.add<UIRect>(Vec2{200, 80});

    // The second tap is due two frames after the first, so the crate's touch has already ended in
    // frame 1 and frame 2 holds the button's touch alone.
    auto frames = play("at 0 tap-object Crate\nat 0.05 tap-object OkButton", 4);
    ASSERT_EQ(frames.size(), 4u);
    ASSERT_EQ(frames[0].touches.size(), 1u);
    // The camera's centre is pixel (540, 960). The crate is 2 units right and 3 up at 100 px per
    // unit; screen y grows downwards, so up is subtracted, giving (740, 660).
    EXPECT_FLOAT_EQ(frames[0].touches[0].position.x, 540 + 200);
    EXPECT_FLOAT_EQ(frames[0].touches[0].position.y, 960 - 300);
    ASSERT_EQ(frames[2].touches.size(), 1u);
    // Canvas offsets add up through the parents: (100, -200) for the panel plus (0, -100) for the
    // button gives (100, -300) pixels from the centre, which is (640, 1260) on screen.
    EXPECT_FLOAT_EQ(frames[2].touches[0].position.x, 540 + 100);
    EXPECT_FLOAT_EQ(frames[2].touches[0].position.y, 960 + 300);
}

TEST_F(ScriptPlayerTest, TapOnAMissingObjectStopsWithItsLine) {
    engine.scene().create("Main Camera").add<Camera>();
    std::string error;
    auto frames = play("at 0 tap 1 1\n\nat 0.02 tap-object Nowhere\nat 0.03 tap 1 1", 10, &error);
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_EQ(error, "script line 3: no scene object named 'Nowhere' (or no camera to see it)");
}

}  // namespace
}  // namespace lb
