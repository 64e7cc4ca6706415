// Where the shells find the built content (atlas, fonts): --assets DIR, else $LB_ASSET_DIR,
// else the "assets" folder next to the executable, which is where the build puts it, else
// share/loadingbay/assets beside the executable's bin/ folder, which is where an installed
// game keeps it (/usr/bin/loadingbay reads /usr/share/loadingbay/assets; the window program,
// /usr/lib/loadingbay/loadingbay-desktop, reads the same folder).
#pragma once
#include <filesystem>
#include <string>

namespace lb {

std::string default_asset_dir();

// The content folder for an executable at `exe` (the rules above without the variable): the
// first of those places that exists, or the one beside the executable when neither does, so
// the error then names where the build would put it.
std::filesystem::path asset_dir_for(const std::filesystem::path& exe);

}  // namespace lb
