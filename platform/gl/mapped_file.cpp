// Mapping files read-only; see mapped_file.h.
#include "platform/gl/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lb {

// Maps whole files read-only and unmaps them again. A null data_ means that nothing is mapped, and
// data_ and size_ are set together to keep that true. Both open() and move assignment drop the
// current mapping first, so pointers taken from data() end there, and a failed open() leaves the
// object empty.
MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        close();
        data_ = other.data_;
        size_ = other.size_;
        // Without this, both objects would unmap the same memory.
        other.data_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

bool MappedFile::open(const std::string& path, std::string* error) {
    close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot read " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    // mmap() refuses a length of zero, so an empty file has to stop here.
    if (fstat(fd, &st) != 0 || st.st_size <= 0) {
        ::close(fd);
        *error = "cannot read " + path + " (it is empty)";
        return false;
    }
    void* p = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);  // the mapping keeps the file
    if (p == MAP_FAILED) {
        *error = "cannot map " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    data_ = static_cast<const unsigned char*>(p);
    size_ = size_t(st.st_size);
    return true;
}

void MappedFile::close() {
    if (data_) munmap(const_cast<unsigned char*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
}

void MappedFile::prefetch() const {
    if (!data_) return;
    madvise(const_cast<unsigned char*>(data_), size_, MADV_WILLNEED);
    // Touch every page, so the upload on the GL thread never waits for the disk.
    volatile unsigned char sink = 0;
    // One read per 4096 bytes is enough to bring a page in; the volatile sink keeps the compiler
    // from dropping the loop.
    for (size_t i = 0; i < size_; i += 4096) sink = sink ^ data_[i];
    (void)sink;
}

}  // namespace lb
