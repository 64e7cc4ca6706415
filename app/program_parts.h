// The program comes in parts, so that each run loads only the libraries it uses: `loadingbay`
// itself (headless, prefs, and the launcher of the window), the window program
// `loadingbay-desktop` (SDL2 and through it the sound, X11 and Wayland libraries), and the
// network module `loadingbay-http.so` (the HTTP client and its TLS and compression libraries),
// loaded only when a server is set. A build keeps the parts beside the program; a package
// keeps them in lib/loadingbay beside the program's bin/ folder (/usr/lib/loadingbay).
#pragma once
#include <filesystem>
#include <string>

namespace lb {

inline constexpr const char* kWindowProgram = "loadingbay-desktop";
inline constexpr const char* kHttpModule = "loadingbay-http.so";

// Where the part named `file` is for a program at `exe`: the first of the two places that holds
// it, or the one beside the program when neither does (so an error names where a build puts it).
std::filesystem::path program_part_for(const std::filesystem::path& exe, const std::string& file);

// The same for the running program (/proc/self/exe).
std::filesystem::path program_part(const std::string& file);

}  // namespace lb
