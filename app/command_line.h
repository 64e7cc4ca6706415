// The command line of the `loadingbay` program, parsed (CLI11) into what main() runs:
//   loadingbay [--prefs FILE] [--language NAME]     the desktop window
//   loadingbay --headless [flags]                   the headless run (app/headless_run.h)
//   loadingbay [--headless] --replay FILE           a replay played back; prints its score
//   loadingbay prefs show|reset [--prefs FILE]      the preference store's command
// Parsing is apart from running so that tests can try bad arguments in-process.
#pragma once
#include <iosfwd>
#include <optional>
#include <string>

#include "app/headless_run.h"

namespace lb {

struct DesktopOptions {
    std::string prefs_path;         // empty: the per-user default file
    std::string language;           // empty: the system's own
    std::string asset_dir;          // empty: default_asset_dir()
    bool first_frame_only = false;  // present one frame, say how long it took, and exit
    ServiceOptions services;
    std::string replay_path;  // a replay to play back in the window instead of the player's game
};

struct CommandLine {
    enum class Mode { Desktop, Headless, PrefsShow, PrefsReset };
    Mode mode = Mode::Desktop;
    DesktopOptions desktop;
    HeadlessOptions headless;
    std::string prefs_path;  // for the prefs command; empty: the per-user default file
};

// The parsed command line, or nothing when the program should end at once with `exit_code`:
// 0 after --help (printed to `out`), non-zero after an error (one line on `err`).
std::optional<CommandLine> parse_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                                              int& exit_code);

}  // namespace lb
