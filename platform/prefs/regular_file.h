// Reading a saved file whole, safely: the path is opened without blocking, so a named pipe or a
// device put in its place never hangs the game, and only a regular file is read. What else is
// there (a folder, a pipe, a device) is named as what it is.
#pragma once
#include <cstddef>
#include <string>

namespace lb {

struct RegularFileRead {
    // unusable: the path is there but is not a regular file that can be read (a folder, a named
    // pipe, a device, no permission, an I/O error); `error` says which.
    enum Status { missing, ok, too_large, unusable } status = missing;
    std::string bytes;
    std::string error;  // when unusable: "is a named pipe, not a file", "cannot be opened (...)"
};

RegularFileRead read_regular_file(const std::string& path, size_t max_bytes);

}  // namespace lb
