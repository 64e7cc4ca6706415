// The window program's half of app/system_language.h: SDL knows the desktop's locales.
#include <SDL.h>

#include "app/system_language.h"

namespace lb {

std::string desktop_system_language() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return "Unknown";
    std::string name = locales[0].language ? language_name(locales[0].language) : "Unknown";
    SDL_free(locales);
    return name;
}

}  // namespace lb
