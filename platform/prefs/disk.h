// The file-system calls a save of the preference file makes, behind one seam: writing a file,
// flushing it to the disk, linking, renaming, removing and flushing a folder. The store makes
// every such call through a Disk, so a test can stand a recording Disk in front of the real one
// and watch the steps of a save in order: a flush that goes missing, or a rename before the
// flush, fails a test rather than a player's save in a power cut.
// Disk::system() is the real one (POSIX calls); the store uses it unless given another.
#pragma once
#include <cstddef>
#include <string>

namespace lb {

class Disk {
public:
    virtual ~Disk() = default;
    // A descriptor of `path`, created or emptied, for writing, readable by its owner alone (mode
    // 600, also when it was there before); -1 with errno set.
    virtual int open_for_write(const std::string& path);
    // All of `size` bytes, retrying short writes; false with errno set.
    virtual bool write_all(int fd, const char* data, size_t size);
    // fsync: 0 once the file's contents are on the disk, or an errno.
    virtual int sync(int fd);
    virtual int close(int fd);                                           // 0 or an errno
    virtual int link(const std::string& from, const std::string& to);    // 0 or an errno
    virtual int rename(const std::string& from, const std::string& to);  // 0 or an errno
    virtual void remove(const std::string& path);                        // unlink; errors ignored
    virtual void make_private(const std::string& path);                  // mode 600 where it can be
    // fsync of the folder holding `path`, so a rename in it survives a power cut; 0 or an errno.
    virtual int sync_folder_of(const std::string& path);

    static Disk& system();
};

}  // namespace lb
