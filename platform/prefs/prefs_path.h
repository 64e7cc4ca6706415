// Where the desktop and headless shells keep the preference file: the per-user folder SDL
// reports for this game (created if needed; $XDG_DATA_HOME or ~/.local/share on Linux) +
// "prefs.txt".
#pragma once
#include <string>

namespace lb {

// Empty when the system has no writable per-user folder; the shell then falls back to memory.
std::string default_prefs_path();

}  // namespace lb
