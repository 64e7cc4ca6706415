// Where the desktop and headless shells keep the preference file: the game's per-user data
// folder, loadingbay/loadingbay/ under $XDG_DATA_HOME or else ~/.local/share (each missing folder
// made, mode 700), + "prefs.txt". No window library is needed to find it.
#pragma once
#include <string>

namespace lb {

// Empty when the system has no writable per-user folder; the shell then falls back to memory.
std::string default_prefs_path();

}  // namespace lb
