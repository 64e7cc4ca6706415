#include "app/file_replay_store.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace lb {

namespace fs = std::filesystem;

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
}  // namespace

std::string FileReplayStore::beside(const std::string& prefs_path) {
    return (fs::path(prefs_path).parent_path() / "replays").string();
}

std::vector<std::string> FileReplayStore::files_newest_first() const {
    std::vector<std::pair<long long, std::string>> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const long long n = number_of(it->path().filename().string());
        if (n >= 0) found.emplace_back(n, it->path().string());
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

bool FileReplayStore::keep(const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const auto files = files_newest_first();
    const long long next = files.empty() ? 1 : number_of(fs::path(files.front()).filename().string()) + 1;
    char name[40];
    std::snprintf(name, sizeof name, "%s%06lld%s", kPrefix, next, kSuffix);
    if (!write_replay_file((fs::path(folder_) / name).string(), bytes)) return false;
    for (size_t i = kKept - 1; i < files.size(); ++i) fs::remove(files[i], ec);  // the new one is the kKept-th
    return true;
}

std::vector<std::vector<uint8_t>> FileReplayStore::recent() const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& path : files_newest_first()) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (out.size() < kKept && read_replay_file(path, bytes, 16 << 20, error)) out.push_back(std::move(bytes));
    }
    return out;
}

bool read_replay_file(const std::string& path, std::vector<uint8_t>& out, size_t max_bytes, std::string& error) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read " + path + ": " + ec.message();
        return false;
    }
    if (size > max_bytes) {
        error = path + " is larger than " + std::to_string(max_bytes) + " bytes: not a replay";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out.assign(size_t(size), 0);
    if (!in.read(reinterpret_cast<char*>(out.data()), std::streamsize(size))) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

bool write_replay_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (!ec) return true;
    fs::remove(temp, ec);
    return false;
}

}  // namespace lb
