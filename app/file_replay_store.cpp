#include "app/file_replay_store.h"

// Plain POSIX files and folders, no std::filesystem or streams: the browser build links this
// too (the session's default store), and those would bring their locale machinery along.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lb {

namespace {
constexpr const char* kPrefix = "replay-";
constexpr const char* kSuffix = ".lbr";

// The number in "replay-NNNNNN.lbr", or -1 for any other name.
long long number_of(const std::string& name) {
    const std::string prefix = kPrefix, suffix = kSuffix;
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return -1;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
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

// mkdir -p; existing folders are fine, the first failure ends it (the write then fails).
void make_folders(const std::string& folder) {
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
        ::mkdir(folder.substr(0, at).c_str(), 0755);
    ::mkdir(folder.c_str(), 0755);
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
    return joined(prefs_path.substr(0, slash == 0 ? 1 : slash), "replays");
}

std::vector<std::string> FileReplayStore::files_newest_first() const {
    std::vector<std::pair<long long, std::string>> found;
    if (DIR* dir = ::opendir(folder_.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const long long n = number_of(entry->d_name);
            if (n >= 0) found.emplace_back(n, joined(folder_, entry->d_name));
        }
        ::closedir(dir);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

bool FileReplayStore::keep(const std::vector<uint8_t>& bytes) {
    make_folders(folder_);
    const auto files = files_newest_first();
    const long long next = files.empty() ? 1 : number_of(file_name(files.front())) + 1;
    char name[40];
    std::snprintf(name, sizeof name, "%s%06lld%s", kPrefix, next, kSuffix);
    if (!write_replay_file(joined(folder_, name), bytes)) return false;
    for (size_t i = kKept - 1; i < files.size(); ++i) {  // the new one is the kKept-th
        if (holds() && i + 1 < kKept + kHeldAtMost)
            if (auto held = readable(files[i]); held && needed(*held)) continue;
        std::remove(files[i].c_str());
    }
    return true;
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
    FILE* file = std::fopen(path.c_str(), "rb");
    struct stat info {};
    const int problem = !file                                 ? errno
                        : ::fstat(::fileno(file), &info) != 0 ? errno
                        : !S_ISREG(info.st_mode)              ? EISDIR
                                                              : 0;
    if (problem != 0) {
        error = "cannot read " + path + ": " + std::strerror(problem);
        if (file) std::fclose(file);
        return false;
    }
    const auto size = static_cast<unsigned long long>(info.st_size);
    if (size > max_bytes) {
        std::fclose(file);
        error = path + " is larger than " + std::to_string(max_bytes) + " bytes: not a replay";
        return false;
    }
    out.assign(size_t(size), 0);
    const bool whole = std::fread(out.data(), 1, out.size(), file) == out.size();
    std::fclose(file);
    if (!whole) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

bool write_replay_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temp = path + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace lb
