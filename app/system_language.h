// The device's system language by name ("Korean", "English", ...), as the game asks for it.
// The desktop shell reads the user's preferred locale from SDL; the headless shell takes
// --language instead.
#pragma once
#include <string>
#include <string_view>

namespace lb {

// The English name of an ISO 639-1 language code ("ko", "en-US", "pt_BR" ...), or "Unknown".
std::string language_name(std::string_view locale);
// The first preferred locale of the desktop user, by name; "Unknown" when the system says none.
// Only in the window program (app/desktop_language.cpp, which needs SDL).
std::string desktop_system_language();

}  // namespace lb
