#include "platform/prefs/prefs_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace lb {

std::string default_prefs_path() {
    // An empty XDG_DATA_HOME is unset, as the XDG rules say: it would put the folder at the root
    // of the file system.
    if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home && !*data_home) ::unsetenv("XDG_DATA_HOME");
    std::string folder;
    if (const char* data_home = std::getenv("XDG_DATA_HOME")) {
        folder = data_home;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = home;
        if (folder.back() != '/') folder += '/';
        folder += ".local/share";
    } else {
        return {};
    }
    if (folder.back() != '/') folder += '/';
    folder += "loadingbay/loadingbay/";
    // Every missing folder on the way is made, for its owner alone.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return {};
    }
    return folder + "prefs.txt";
}

}  // namespace lb
