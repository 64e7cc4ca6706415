/*
 * Turns a text of timed touches into events and plays them into a TouchTracker as the game clock
 * advances. Parsing goes line by line: a line is cut at #, split into words, matched against a
 * table of actions and checked against the time and the touches of the lines before it. The player
 * relies on those checks: it walks the events with one index and takes it that a moved or lifted
 * touch is held. Object names become pixels only at playing time, because the place depends on the
 * scene at that moment.
 */
#include "app/input_script.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "app/quoted_input.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "engine/ui_layout.h"

namespace lb {

namespace {

// The views point into `line` instead of copying it; the tap-object branch of parse_input_script
// needs that to find where the name starts. '\r' counts as a blank, so files with Windows line
// ends parse the same.
std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Takes the whole word or nothing: "12px" fails because parsing stops before the end. from_chars
// refuses a leading plus, so that is cut off first, and it accepts "inf" and "nan", which isfinite
// turns away.
bool to_number(std::string_view word, double& out) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
}

// "1.5" stops at the dot and fails; "-1" parses but fails the sign test.
bool to_touch_id(std::string_view word, int& out) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size() && out >= 0;
}

struct Action {
    const char* name;
    ScriptEvent::Kind kind;
    const char* usage;  // the words after the action
    int words;
};

// Names are compared whole, so "tap" does not catch "tap2". A new action also needs a case in
// ScriptPlayer::feed and a place in the unknown-action message.
constexpr Action kActions[] = {
    {"tap", ScriptEvent::Kind::Tap, "X Y", 2},
    {"tap-object", ScriptEvent::Kind::TapObject, "NAME", -1},  // the rest of the line
    {"down", ScriptEvent::Kind::Down, "ID X Y", 3},
    {"move", ScriptEvent::Kind::Move, "ID X Y", 3},
    {"up", ScriptEvent::Kind::Up, "ID", 1},
    {"tap2", ScriptEvent::Kind::Tap2, "X1 Y1 X2 Y2", 4},
    {"back", ScriptEvent::Kind::Back, "", 0},
};

// Parses the words after `at TIME ACTION` (every action but tap-object); false with `why`
// when they do not fit.
bool parse_arguments(const Action& action, const std::vector<std::string_view>& args, ScriptEvent& ev,
                     std::string& why) {
    // The count is settled first, which keeps the indexing of args and v below in range: at most
    // four numbers for tap2, or an id and two numbers.
    if (int(args.size()) != action.words) {
        why = std::string("'") + action.name + "' takes " +
              (action.words ? std::string(action.usage) : std::string("nothing more")) + ", got " +
              std::to_string(args.size()) + " word" + (args.size() == 1 ? "" : "s");
        return false;
    }
    size_t first_number = 0;
    if (action.kind == ScriptEvent::Kind::Down || action.kind == ScriptEvent::Kind::Move ||
        action.kind == ScriptEvent::Kind::Up) {
        if (!to_touch_id(args[0], ev.touch)) {
            why = "touch id " + quoted_input(args[0]) + " is not a whole number 0 or more";
            return false;
        }
        first_number = 1;
    }
    // Numbers fill v from 0 whether or not an id came first: in "down 1 100 200" first_number is
    // 1, so 100 lands in v[0] and 200 in v[1]. Slots without a word stay 0.
    double v[4] = {};
    for (size_t i = first_number; i < args.size(); ++i)
        if (!to_number(args[i], v[i - first_number])) {
            why = quoted_input(args[i]) + " is not a number";
            return false;
        }
    ev.p = {float(v[0]), float(v[1])};
    ev.p2 = {float(v[2]), float(v[3])};
    return true;
}

}  // namespace

// Stops at the first bad line and leaves out.events empty, so a caller never gets half a script.
// Text without events, even empty text, is a success, and a touch may still be down at the end.
bool parse_input_script(std::string_view text, InputScript& out, std::string& error) {
    out.events.clear();
    std::vector<int> held;  // touches down at this point of the script
    double last_at = 0;
    int line_no = 0;
    size_t pos = 0;
    // A last line without a newline is read too: eol is then text.size(), and pos moves one past
    // it, which ends the loop.
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++line_no;
        // The cut comes before the name is taken, so a # inside an object name ends the name
        // there.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto words = split_words(line);
        if (words.empty()) continue;

        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(line_no) + ": " + why;
            out.events.clear();
            return false;
        };
        if (words[0] != "at") return fail("expected 'at TIME ACTION ...', got " + quoted_input(words[0]));
        if (words.size() < 3) return fail("expected 'at TIME ACTION ...'");
        ScriptEvent ev;
        ev.line = line_no;
        if (!to_number(words[1], ev.at)) return fail("time " + quoted_input(words[1]) + " is not a number");
        if (ev.at < 0) return fail("time " + quoted_input(words[1]) + " is negative");
        // Equal times are fine and play in file order. feed() stops at the first event not yet
        // due, so an earlier time behind a later one would be played late.
        if (ev.at < last_at) return fail("time " + quoted_input(words[1]) + " is earlier than the line before it");
        const Action* action = nullptr;
        for (auto& a : kActions)
            if (words[2] == a.name) action = &a;
        if (!action)
            return fail("unknown action " + quoted_input(words[2]) +
                        " (use tap, tap-object, down, move, up, tap2 or back)");
        ev.kind = action->kind;
        if (ev.kind == ScriptEvent::Kind::TapObject) {
            // The name is the rest of the line, so names with spaces ("Main Camera") work.
            size_t from = size_t(words[2].data() + words[2].size() - line.data());
            // For "at 2.0 tap-object Main Camera" from is 17, just past the action; the rest, "
            // Main Camera", is then trimmed at both ends.
            std::string_view name = line.substr(from);
            while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
            while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
            if (name.empty()) return fail("'tap-object' takes the NAME of a scene object");
            ev.object = std::string(name);
        } else if (std::string why; !parse_arguments(*action, {words.begin() + 3, words.end()}, ev, why)) {
            return fail(why);
        }

        // Only the down, move and up branches use this; for the other kinds ev.touch is just its
        // default 0.
        auto is_held = std::find(held.begin(), held.end(), ev.touch);
        if (ev.kind == ScriptEvent::Kind::Down) {
            if (is_held != held.end()) return fail("touch " + std::to_string(ev.touch) + " is already down");
            held.push_back(ev.touch);
        } else if (ev.kind == ScriptEvent::Kind::Move || ev.kind == ScriptEvent::Kind::Up) {
            if (is_held == held.end()) return fail("touch " + std::to_string(ev.touch) + " is not down");
            if (ev.kind == ScriptEvent::Kind::Up) held.erase(is_held);
        }
        last_at = ev.at;
        out.events.push_back(std::move(ev));
    }
    return true;
}

// A file that cannot be read leaves `out` as it was; one that cannot be parsed leaves it empty.
bool load_input_script(const std::string& path, InputScript& out, std::string& error) {
    // stdio rather than a stream: reading a folder fails here instead of giving no text.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::string text;
    bool read_ok = file != nullptr;
    if (file) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
        // fread gives 0 both at the end and on an error, so ferror has to tell them apart, and
        // before fclose ends the stream.
        read_ok = !std::ferror(file);
        std::fclose(file);
    }
    if (!read_ok) {
        error = "cannot read script " + path;
        return false;
    }
    if (!parse_input_script(text, out, error)) {
        error = "script " + path + " " + error;
        return false;
    }
    return true;
}

bool screen_position_of(const Engine& engine, const std::string& name, Vec2& out) {
    SceneObject* obj = engine.scene().find(name);
    return obj && screen_position_of(engine, *obj, out);
}

bool screen_position_of(const Engine& engine, const SceneObject& object, Vec2& out) {
    const Scene& scene = engine.scene();
    const SceneObject* obj = &object;
    const int sw = engine.screen_w(), sh = engine.screen_h();
    if (auto* rect = obj->get<UIRect>()) {
        // The walk starts at the parent and takes the nearest Canvas above. A UIRect with no
        // canvas over it falls through to the camera, like a world object.
        for (SceneObject* up = obj->parent(); up; up = up->parent())
            if (auto* canvas = up->get<Canvas>()) {
                Rect r = widget_rect(layout_canvas(scene, *canvas, sw, sh), *obj, *rect);
                out = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
                return true;
            }
    }
    Camera* cam = main_camera(scene);
    if (!cam) return false;
    out = cam->world_to_screen(obj->position(), sw, sh);
    return true;
}

// The lowest id that no held touch uses: with 0 and 1 held it gives 2, with only 1 held it gives
// 0. This keeps a tap from pressing and lifting a touch that a down line has placed.
int ScriptPlayer::free_touch_id() const {
    int id = 0;
    while (std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.id == id; })) ++id;
    return id;
}

// The pointer goes into held_, so it is good only until the next push or erase there.
ScriptPlayer::Held* ScriptPlayer::held(int id) {
    for (auto& h : held_)
        if (h.id == id) return &h;
    return nullptr;
}

// A tap goes down and up in the same frame; the tracker reports it as begun in this frame and
// ended in the next.
void ScriptPlayer::tap_at(Vec2 p, TouchTracker& tracker) {
    int id = free_touch_id();
    tracker.press(id, p);
    tracker.release(id, p);
}

// next_ moves on only after an event has been played, so after a false return it still points at
// the line that failed. Several events due in one frame are all played by the same call.
bool ScriptPlayer::feed(double clock_after_step, const Engine& engine, TouchTracker& tracker, std::string& error) {
    // A frame's clock is a sum of float steps; a line at 1.5 s belongs to the frame that reaches
    // 1.5 s give or take rounding, not to the one after it.
    constexpr double kSlack = 1e-6;
    // With the clock at 1.4999995 an event at 1.5 is due, since the slack takes the sum to
    // 1.5000005.
    while (next_ < script_.events.size() && script_.events[next_].at <= clock_after_step + kSlack) {
        const ScriptEvent& ev = script_.events[next_];
        switch (ev.kind) {
            case ScriptEvent::Kind::Tap: tap_at(ev.p, tracker); break;
            case ScriptEvent::Kind::TapObject: {
                Vec2 p;
                if (!screen_position_of(engine, ev.object, p)) {
                    error = "script line " + std::to_string(ev.line) + ": no scene object named " +
                            quoted_input(ev.object) + " (or no camera to see it)";
                    return false;
                }
                tap_at(p, tracker);
                break;
            }
            // The parser has checked that down, move and up come in order for each id.
            case ScriptEvent::Kind::Down:
                tracker.press(ev.touch, ev.p);
                // The place is kept because an up line carries no coordinates.
                held_.push_back({ev.touch, ev.p});
                break;
            case ScriptEvent::Kind::Move:
                tracker.move(ev.touch, ev.p);
                held(ev.touch)->at = ev.p;
                break;
            case ScriptEvent::Kind::Up:
                // The release has to come before the erase, which throws away the place it reads.
                tracker.release(ev.touch, held(ev.touch)->at);  // lifted where it was last put
                std::erase_if(held_, [&](const Held& h) { return h.id == ev.touch; });
                break;
            case ScriptEvent::Kind::Tap2: {
                // The first tap is already lifted when the second begins, so free_touch_id() would
                // hand out the same id again. With nothing held the taps get 0 and 1. tap_at
                // leaves held_ alone, so pop_back removes just this temporary entry.
                int first = free_touch_id();
                tracker.press(first, ev.p);
                tracker.release(first, ev.p);
                held_.push_back({first, ev.p});  // keeps the second tap off the first one's id
                tap_at(ev.p2, tracker);
                held_.pop_back();
                break;
            }
            case ScriptEvent::Kind::Back: tracker.back(); break;
        }
        ++next_;
    }
    return true;
}

}  // namespace lb
