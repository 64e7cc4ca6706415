// Timed input for the headless shell: a small text file of touches and back-key presses.
//
//   # comment (anywhere on a line)
//   at 1.5 tap 540 1600          a tap at pixel x y: down this frame, up the next
//   at 2.0 tap-object Box3       a tap at the screen position of a named scene object (the
//                                name is the rest of the line, spaces and all)
//   at 2.5 down 1 100 200        touch 1 goes down at x y ...
//   at 2.6 move 1 300 200        ... is dragged ...
//   at 2.7 up 1                  ... and lifted where it last was
//   at 3.0 tap2 100 200 900 200  two taps that begin in the same frame
//   at 4.0 back                  the back key
//
// Times are seconds of the unscaled game clock and never go backwards from one line to the
// next. Parsing (parse_input_script) is separate from playing (ScriptPlayer) so both can be
// tested alone; every parse error names its line. The player feeds a TouchTracker, the same
// path the desktop shell's mouse and fingers take, once per frame before the engine steps.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
#include "engine/math.h"

namespace lb {

class Engine;
class SceneObject;

struct ScriptEvent {
    enum class Kind { Tap, TapObject, Down, Move, Up, Tap2, Back };
    Kind kind = Kind::Tap;
    double at = 0;       // unscaled game seconds
    int line = 0;        // in the script text, from 1
    int touch = 0;       // Down, Move, Up
    Vec2 p, p2;          // Tap, Down, Move (p); Tap2 (p and p2)
    std::string object;  // TapObject
};

struct InputScript {
    std::vector<ScriptEvent> events;  // in time order
};

// Fills `out` and returns true, or returns false with `error` as "line N: what is wrong".
bool parse_input_script(std::string_view text, InputScript& out, std::string& error);
// Reads and parses a file; `error` names the file, and the line when the text is at fault.
bool load_input_script(const std::string& path, InputScript& out, std::string& error);

// Screen position (pixels, top-left origin) of a named scene object: a UI widget's rectangle
// centre via its canvas, otherwise its world position through the main camera. False when
// there is no object of that name, or a world object and no camera.
bool screen_position_of(const Engine& engine, const std::string& name, Vec2& out);
// The same for one object (copies of a template share its name).
bool screen_position_of(const Engine& engine, const SceneObject& object, Vec2& out);

// Plays a script into a TouchTracker.
class ScriptPlayer {
public:
    explicit ScriptPlayer(InputScript script) : script_(std::move(script)) {}
    // Feeds every event due by `clock_after_step` (the unscaled clock the coming step reaches).
    // False, with `error` naming the line, when an event cannot be played (a named object
    // that does not exist); nothing after it is played.
    bool feed(double clock_after_step, const Engine& engine, TouchTracker& tracker, std::string& error);
    bool finished() const { return next_ >= script_.events.size(); }

private:
    struct Held {
        int id;
        Vec2 at;  // where it was last put
    };
    int free_touch_id() const;
    Held* held(int id);
    void tap_at(Vec2 p, TouchTracker& tracker);

    InputScript script_;
    size_t next_ = 0;
    std::vector<Held> held_;  // touches the script's down lines hold
};

}  // namespace lb
