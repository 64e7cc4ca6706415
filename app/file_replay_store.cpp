#include "app/file_replay_store.h"

// Plain POSIX files and folders, no std::filesystem or streams: the browser build links this
// too (the session's default store), and those would bring their locale machinery along.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/data_folder.h"
#include "platform/prefs/regular_file.h"

namespace lb {

namespace {
constexpr const char* kPrefix = "replay-";
constexpr const char* kSuffix = ".lbr";
constexpr long long kLargestNumber = 999999999999;  // twelve digits, the most a name is read with

// The number in "replay-NNNNNN.lbr", or -1 for any other name.
long long number_of(const std::string& name) {
    const std::string prefix = kPrefix, suffix = kSuffix;
    // The length test comes first: it demands at least one character between prefix and suffix,
    // and keeps the subtraction in compare() from wrapping on short names.
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return -1;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // Twelve digits always fit a long long, so stoll cannot throw; "replay-000012.lbr" gives 12.
    if (digits.size() > 12 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoll(digits);
}

std::string file_name(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string numbered_name(long long n) {
    char name[40];
    std::snprintf(name, sizeof name, "%s%06lld%s", kPrefix, n, kSuffix);
    return name;
}
}  // namespace

std::optional<std::vector<uint8_t>> FileReplayStore::readable(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!read_replay_file(path, bytes, 16 << 20, error)) return std::nullopt;
    return bytes;
}

std::string FileReplayStore::beside(const std::string& prefs_path) {
    const size_t slash = prefs_path.rfind('/');
    if (slash == std::string::npos) return "replays";
    // A slash at position 0 is kept, so "/prefs.txt" gives "/replays" and not a relative folder.
    return joined(prefs_path.substr(0, slash == 0 ? 1 : slash), "replays");
}

std::vector<std::string> FileReplayStore::files_newest_first() const {
    std::vector<std::pair<long long, std::string>> found;
    // A folder that is missing or cannot be opened counts as empty.
    if (DIR* dir = ::opendir(folder_.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const long long n = number_of(entry->d_name);
            if (n >= 0) found.emplace_back(n, joined(folder_, entry->d_name));
        }
        ::closedir(dir);
    }
    // Sorted by number, not by name: past six digits the names grow longer, and as text
    // "replay-1000000.lbr" would come before "replay-999999.lbr".
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

// The number for a new file: one past the newest. Past twelve digits a name would no longer be
// read back, so the kept files are numbered again from 0, oldest first, before that happens
// (each file only ever moves to a smaller free number, so their order survives a crash midway).
long long FileReplayStore::next_number(std::vector<std::string>& files) {
    if (files.empty()) return 1;
    const long long newest = number_of(file_name(files.front()));
    if (newest < kLargestNumber) return newest + 1;
    long long n = 0;
    for (auto file = files.rbegin(); file != files.rend(); ++file, ++n) {
        std::string renamed = joined(folder_, numbered_name(n));
        if (renamed != *file && std::rename(file->c_str(), renamed.c_str()) == 0) *file = std::move(renamed);
    }
    return n;
}

bool FileReplayStore::keep(const std::vector<uint8_t>& bytes) {
    std::string why;
    if (!make_folders(folder_, why)) return refused(why);
    auto files = files_newest_first();
    const std::string path = joined(folder_, numbered_name(next_number(files)));
    if (!write_replay_file(path, bytes, &why)) return refused(why);
    for (size_t i = kKept - 1; i < files.size(); ++i) {  // the new one is the kKept-th
        if (holds() && i + 1 < kKept + kHeldAtMost)
            if (auto held = readable(files[i]); held && needed(*held)) continue;
        std::remove(files[i].c_str());
    }
    return true;
}

bool FileReplayStore::refused(const std::string& why) {
    if (problem_.empty()) problem_ = "cannot keep the game's replay: " + why;
    return false;
}

std::vector<std::vector<uint8_t>> FileReplayStore::recent() const {
    std::vector<std::vector<uint8_t>> out;
    const auto files = files_newest_first();
    for (size_t i = 0; i < files.size(); ++i) {
        if (out.size() >= kKept && (!holds() || i >= kKept + kHeldAtMost)) break;
        auto bytes = readable(files[i]);
        if (bytes && (out.size() < kKept || needed(*bytes))) out.push_back(std::move(*bytes));
    }
    return out;
}

bool read_replay_file(const std::string& path, std::vector<uint8_t>& out, size_t max_bytes, std::string& error) {
    RegularFileRead file = read_regular_file(path, max_bytes);
    switch (file.status) {
        case RegularFileRead::ok: out.assign(file.bytes.begin(), file.bytes.end()); return true;
        case RegularFileRead::missing: error = "cannot read " + path + ": there is no such file"; break;
        case RegularFileRead::too_large:
            error = path + " is larger than " + std::to_string(max_bytes) + " bytes: not a replay";
            break;
        case RegularFileRead::unusable: error = "cannot read " + path + ": it " + file.error; break;
    }
    return false;
}

// Opened without blocking and only as a regular file: a named pipe left at the temporary name
// must not hang the game (a pipe with no reader refuses at once).
bool write_replay_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    const std::string temp = path + ".tmp";
    auto failed = [&](const std::string& why) {
        if (error) *error = "cannot write " + path + ": " + why;
        return false;
    };
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) return failed(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed(temp + " is there and is not a file");
    }
    int err = 0;
    for (size_t done = 0; err == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            err = n < 0 ? errno : EIO;
        else
            done += size_t(n);
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && std::rename(temp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return failed(std::strerror(err));
    }
    return true;
}

}  // namespace lb
