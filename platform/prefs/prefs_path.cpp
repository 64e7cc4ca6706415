/*
 * Appends the file name directly, since SDL's folder string ends in a separator, and frees that
 * string with SDL_free.
 */
#include "platform/prefs/prefs_path.h"

#include <SDL.h>

namespace lb {

std::string default_prefs_path() {
    char* folder = SDL_GetPrefPath("loadingbay", "loadingbay");
    if (!folder) return {};
    std::string path = std::string(folder) + "prefs.txt";
    SDL_free(folder);
    return path;
}

}  // namespace lb
