// The headless shell: the game at a fixed frame time, as fast as the machine allows, with
// scripted or bot input, and a screenshot, a log, an event log and a sound recording to show
// for it. `loadingbay --headless` calls run_headless; tests and benchmarks call it in-process.
//
// One frame: the script's and the bot's input into a TouchTracker -> Engine::step(input, 1/fps)
// -> the mixer pulled for the frame's game time (into the recording, or dropped, so sounds
// end when they would on a device) -> unless drawing is off, the first and the last frame's
// draw lists painted by the renderer into the EGL surfaceless screen (nobody sees the others). The run ends after
// `seconds` of unscaled game time (at least one frame) or when the game quits, and exits 0. With a replay the run plays
// it through first; a replay of other game rules is refused (exit 3). Setup errors (a script that cannot be read, an
// output that cannot be opened, no EGL) and a script line that cannot be played print one line to `err` and return
// non-zero. A preference file that cannot be saved (its path is not a usable file, the disk is full) is said once on
// `err` as it happens; the run goes on in memory and exits 0, or 1 with strict_save, for scripts that rely on the save.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

#include "app/autoplay.h"
#include "app/service_choice.h"

namespace lb {

// The largest screen side the headless renderer draws: above it the off-screen buffers alone
// take gigabytes. Without drawing the screen may be as large as a replay can record.
inline constexpr int kMaxDrawnScreenSide = 8192;

struct HeadlessOptions {
    uint64_t seed = 1;
    std::string prefs_path;  // empty: a fresh store in memory
    std::string language = "English";
    int screen_w = 1080, screen_h = 1920;
    int fps = 60;
    double seconds = 10;      // unscaled game time
    std::string script_path;  // empty: no script
    std::string screenshot_path;
    std::string log_path;     // "-" for standard output, empty for none
    std::string events_path;  // likewise
    std::string wav_path;
    std::string asset_dir;  // empty: default_asset_dir()
    bool draw = true;       // false: no EGL, no renderer
    bool autoplay = false;
    AutoplayOptions bot;
    bool strict_save = false;  // a preference file that could not be saved ends the run non-zero
    // The service clients; the profile's draws follow the seed, so a run is the same every time.
    ServiceOptions services;
    // A replay file to play instead of a script or the bot: the run takes the replay's screen,
    // language and start, lasts at least until its frames are played, and reports its score.
    std::string replay_path;
    std::string save_replay_path;  // the newest game that finished in the run, as a replay file
};

// What a run measured, for tests and benchmarks.
struct HeadlessReport {
    long long frames = 0;
    double game_seconds = 0;         // unscaled clock at the end
    double wall_seconds = 0;         // from entering run_headless to the end of the last frame
    double first_frame_seconds = 0;  // from entering run_headless to the first frame finished
                                     // (painted and read back when drawing)
    int32_t final_score = 0;         // the play score at the end
};

int run_headless(const HeadlessOptions& options, std::ostream& err, HeadlessReport* report = nullptr);

}  // namespace lb
