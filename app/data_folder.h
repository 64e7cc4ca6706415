// The folders the saved data lives in (the preference file's, its replays/ beside it), made when
// they are missing, as the desktop's per-user folder is made for it.
#pragma once
#include <string>

namespace lb {

// "DIR/prefs.txt" -> "DIR"; "prefs.txt" -> "." ; "/prefs.txt" -> "/".
std::string folder_of(const std::string& path);
// mkdir -p. True when `folder` is a folder afterwards; otherwise false with `error` set.
bool make_folders(const std::string& folder, std::string& error);

}  // namespace lb
