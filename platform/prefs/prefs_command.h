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

// The command on the preference file at `path` ("show" or "reset"), with the store's log lines
// on `err`. `show` opens the file read only: it never moves, renames or writes anything. A path
// the store cannot use (a folder, a named pipe, no permission) ends it with exit code 1.
int run_prefs_on_file(const std::string& path, const std::string& command, std::ostream& out, std::ostream& err);

}  // namespace lb
