#include "platform/prefs/prefs_path.h"

#include <SDL.h>

#include <cstdlib>

namespace lb {

std::string default_prefs_path() {
    // An empty XDG_DATA_HOME is unset, as the XDG rules say; SDL would take it for a path and
    // put the folder at the root of the file system.
    if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home && !*data_home) ::unsetenv("XDG_DATA_HOME");
    char* folder = SDL_GetPrefPath("loadingbay", "loadingbay");
    if (!folder) return {};
    std::string path = std::string(folder) + "prefs.txt";
    SDL_free(folder);
    return path;
}

}  // namespace lb
