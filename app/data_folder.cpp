/*
 * Splits a file's path into its folder and makes a folder with its missing parents, judging
 * success by what stands there at the end.
 */
#include "app/data_folder.h"

// Plain POSIX, no std::filesystem: the browser build links this too.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace lb {

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

bool make_folders(const std::string& folder, std::string& error) {
    // For a/b/c this makes a, then a/b. Failures are ignored, as an existing parent fails too.
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
        ::mkdir(folder.substr(0, at).c_str(), 0755);
    // errno is kept now, before stat can overwrite it.
    const int made = ::mkdir(folder.c_str(), 0755) == 0 ? 0 : errno;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    std::string why = std::strerror(made);
    if (made == EEXIST && ::stat(folder.c_str(), &st) == 0)
        why = "it is a file, not a folder";
    else if (made == EEXIST && ::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        why = "it is a link to nothing";
    error = "cannot make the folder " + folder + ": " + why;
    return false;
}

}  // namespace lb
