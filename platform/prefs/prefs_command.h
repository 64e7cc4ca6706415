// The `prefs` command of the desktop and headless command line, for players and testers:
//   prefs show    one `KEY TYPE VALUE` line per entry, sorted by key, as the file writes them
//   prefs reset   empties the store
// `args` are the words after `prefs` (a leading "prefs" is skipped too). Returns the exit code.
#pragma once
#include <iostream>
#include <string>
#include <vector>

#include "engine/prefs.h"

namespace lb {

int run_prefs_command(const std::vector<std::string>& args, PreferenceStore& store, std::ostream& out,
                      std::ostream& err = std::cerr);

}  // namespace lb
