// A read-only file mapped into memory: what the renderer reads fonts and atlas pages through.
//
// Only the pages that are touched become resident, and they belong to the file, not to the heap:
// a font of which a few dozen glyphs are ever drawn costs a few dozen pages, and a page of art
// is gone from memory once it is uploaded and unmapped. Move-only; unmaps when it goes.
#pragma once
#include <cstddef>
#include <string>

namespace lb {

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept { *this = static_cast<MappedFile&&>(other); }
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() { close(); }

    // False (and `error` says why, naming the file) when it cannot be opened or is empty.
    bool open(const std::string& path, std::string* error);
    void close();
    // Asks the system to read the whole file in now (on the thread that calls it).
    void prefetch() const;

    const unsigned char* data() const { return data_; }
    size_t size() const { return size_; }

private:
    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace lb
