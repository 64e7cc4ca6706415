/*
 * Performs the file-system steps of a save with POSIX calls, reporting failures as errno values,
 * or through errno where a descriptor or bool is returned. A descriptor from open_for_write goes
 * through write_all, sync and close before the path is renamed and its folder flushed. No state is
 * kept between calls.
 */
#include "platform/prefs/disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace lb {

// The owner's alone: the file holds the board token. A file left from before is tightened too;
// a file system without modes (where fchmod fails) still takes the save.
int Disk::open_for_write(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) (void)::fchmod(fd, 0600);
    return fd;
}

bool Disk::write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A zero return sets no errno; without EIO a caller could read 0 and take the failure
            // for success.
            if (n == 0) errno = EIO;
            return false;
        }
        // If 60 of 100 bytes are taken, the next pass offers the remaining 40.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int Disk::sync(int fd) { return ::fsync(fd) != 0 ? errno : 0; }

int Disk::close(int fd) { return ::close(fd) != 0 ? errno : 0; }

int Disk::link(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str()) != 0 ? errno : 0;
}

int Disk::rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) != 0 ? errno : 0;
}

void Disk::remove(const std::string& path) { ::unlink(path.c_str()); }

void Disk::make_private(const std::string& path) { (void)::chmod(path.c_str(), 0600); }

int Disk::sync_folder_of(const std::string& path) {
    auto slash = path.rfind('/');
    // "a.txt" gives ".", "/a.txt" gives "/" (the prefix would be empty), "/d/a.txt" gives "/d".
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // Taken before close, which may overwrite errno.
    int err = ::fsync(fd) != 0 ? errno : 0;
    ::close(fd);
    return err;
}

Disk& Disk::system() {
    static Disk disk;
    return disk;
}

}  // namespace lb
