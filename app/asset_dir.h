// Where the shells find the built content (atlas, fonts): --assets DIR, else $LB_ASSET_DIR,
// else the "assets" folder next to the executable, which is where the build puts it.
#pragma once
#include <string>

namespace lb {

std::string default_asset_dir();

}  // namespace lb
