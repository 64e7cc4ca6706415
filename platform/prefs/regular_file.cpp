/*
 * Reads a whole file into memory up to a size limit, with the outcome given as a status. The type
 * and size checks use the open descriptor, not the path, so what was checked is what gets read
 * even if the path is replaced meanwhile. Once the open succeeds, every outcome reaches the single
 * close at the end.
 */
#include "platform/prefs/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lb {
namespace {

std::string kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "a special file";
}

}  // namespace

RegularFileRead read_regular_file(const std::string& path, size_t max_bytes) {
    using R = RegularFileRead;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // The default result already means missing; a missing parent folder lands here too.
        if (errno == ENOENT) return {};
        return {R::unusable, {}, "cannot be opened (" + std::string(std::strerror(errno)) + ")"};
    }
    R r;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r = {R::unusable, {}, "cannot be examined (" + std::string(std::strerror(errno)) + ")"};
    } else if (!S_ISREG(st.st_mode)) {
        r = {R::unusable, {}, "is " + kind_of(st.st_mode) + ", not a file"};
    } else if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
        r.status = R::too_large;
    } else {
        char buf[4096];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n < 0) {
                r = {R::unusable, {}, "cannot be read (" + std::string(std::strerror(errno)) + ")"};
                break;
            }
            if (n == 0) {
                // Only end of file gives ok, so an empty file is ok with no bytes.
                r.status = R::ok;
                break;
            }
            r.bytes.append(buf, static_cast<size_t>(n));
            // Checked after each append: with a limit of 5000, a second full read makes 8192, and
            // the partial bytes are dropped.
            if (r.bytes.size() > max_bytes) {  // it grew while being read
                r = {R::too_large, {}, {}};
                break;
            }
        }
    }
    ::close(fd);
    return r;
}

}  // namespace lb
