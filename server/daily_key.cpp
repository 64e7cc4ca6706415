/*
 * Derives each day's challenge seed from a secret and the date, and finds or creates that secret
 * at startup. load_daily_key() picks the source, and the text from a file or the environment goes
 * through checked() before it becomes a DailyKey. seed() then computes a keyed hash of the day and
 * keeps its first eight bytes. The same secret must be there after a restart, or the seeds of open
 * days would change and games already begun on them would be refused.
 */
#include "server/daily_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "server/sha256.h"

namespace lb::server {

namespace {

// SHA-256 works on blocks of 64 bytes, and HMAC pads its key to that size.
constexpr size_t kBlock = 64;

// Writes two digits per byte, high half first: 0xa7 gives digits[10] and digits[7], so "a7".
std::string hex_of(const uint8_t* bytes, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

// Eight draws of four bytes fill the 32 bytes, which come out as 64 hex digits.
std::string random_secret() {
    std::random_device rd;  // the kernel's getrandom on Linux
    uint8_t bytes[32];
    for (size_t i = 0; i < sizeof bytes; i += 4) {
        const uint32_t r = rd();
        std::memcpy(bytes + i, &r, 4);
    }
    return hex_of(bytes, sizeof bytes);
}

// Trimming comes before the length test, so line ends and blanks at the end do not count towards
// the minimum. It also lets a file ending in a newline give the same key as the bare text.
std::string checked(std::string secret, const std::string& from) {
    secret = trimmed(std::move(secret));
    if (secret.size() < DailyKey::kMinSecretBytes)
        throw std::runtime_error("the daily secret " + from + " is shorter than " +
                                 std::to_string(DailyKey::kMinSecretBytes) + " bytes");
    return secret;
}

std::string read_secret_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the daily secret file " + path + ": " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    return checked(text.str(), "in " + path);
}

// Any permission bit for group or others counts, not just reading: 0640 gives true, 0600 false. A
// file that cannot be examined gives false, and reading it afterwards reports the error.
bool others_may_read(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

// Writes a new secret to `path` whole or not at all: a temporary file of the server's user
// only, flushed, then linked in place, so two servers starting at once keep the same one.
bool make_secret_file(const std::string& path) {
    if (::access(path.c_str(), F_OK) == 0) return false;
    const std::string temp = path + ".new." + std::to_string(::getpid());
    // O_EXCL refuses a temporary file that already exists, and the mode is set at creation, so the
    // secret is at no moment open to other users.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot make the daily secret file " + path + ": " + std::strerror(errno));
    const std::string secret = random_secret() + "\n";
    // A short write counts as a failure, and the data is flushed before the link gives it its
    // final name.
    const bool written = ::write(fd, secret.data(), secret.size()) == ssize_t(secret.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // link() fails when the name exists, where a rename would replace the file. A server that
    // comes second therefore leaves the first one's secret in place.
    const bool linked = written && ::link(temp.c_str(), path.c_str()) == 0;
    // Saved now because close-down calls such as unlink() may overwrite errno.
    const int link_error = errno;
    ::unlink(temp.c_str());
    if (!written) throw std::runtime_error("cannot write the daily secret file " + path);
    // EEXIST means another server made the file in the meantime. That is no error: the result is
    // false and the caller reads the other's secret.
    if (!linked && link_error != EEXIST)
        throw std::runtime_error("cannot make the daily secret file " + path + ": " + std::strerror(link_error));
    return linked;
}

}  // namespace

std::array<uint8_t, 32> hmac_sha256(std::string_view key, std::string_view message) {
    std::string block(kBlock, '\0');
    // A key longer than a block is replaced by its 32-byte digest. In both cases the rest of the
    // block stays zero.
    if (key.size() > kBlock) {
        const auto digest = sha256(key);
        std::memcpy(block.data(), digest.data(), digest.size());
    } else {
        std::memcpy(block.data(), key.data(), key.size());
    }
    std::string inner(kBlock, '\0'), outer(kBlock, '\0');
    for (size_t i = 0; i < kBlock; ++i) {
        inner[i] = char(uint8_t(block[i]) ^ 0x36);
        outer[i] = char(uint8_t(block[i]) ^ 0x5c);
    }
    inner.append(message);
    const auto inner_digest = sha256(inner);
    // The outer hash covers 64 padded key bytes and the 32 bytes of the inner digest, 96 in all.
    outer.append(reinterpret_cast<const char*>(inner_digest.data()), inner_digest.size());
    return sha256(outer);
}

DailyKey DailyKey::fresh() { return DailyKey(random_secret()); }

// The first eight bytes are joined with the highest first, so 01 02 ... 08 becomes
// 0x0102030405060708. Changing the label or the way the day is written would change every seed.
uint64_t DailyKey::seed(int32_t day) const {
    const auto mac = hmac_sha256(secret_, "loadingbay-daily-" + std::to_string(day));
    uint64_t seed = 0;
    for (int i = 0; i < 8; ++i) seed = seed << 8 | mac[size_t(i)];
    return seed;
}

// Has a fixed width of 16 digits with leading zeros kept: 255 gives "00000000000000ff".
std::string seed_text(uint64_t seed) {
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(seed >> (56 - 8 * i));
    return hex_of(bytes, sizeof bytes);
}

// A named file wins over the environment value, and that wins over the kept file. Only the kept
// file is created when missing; a named file that cannot be read is an error.
LoadedDailyKey load_daily_key(const DailySecretSource& source) {
    if (!source.file.empty()) {
        std::string said = "daily seeds keyed by the secret in " + source.file;
        if (others_may_read(source.file)) said += " (which others than its owner may read: chmod 600 it)";
        return {DailyKey(read_secret_file(source.file)), said};
    }
    if (!source.value.empty())
        return {DailyKey(checked(source.value, "in LB_DAILY_SECRET")),
                "daily seeds keyed by the secret in the environment (LB_DAILY_SECRET)"};
    if (source.kept_beside.empty()) throw std::runtime_error("no place to keep the daily secret");
    // `made` only chooses the wording. The secret is read back from the file either way, so
    // servers starting together end up with the same key.
    const bool made = make_secret_file(source.kept_beside);
    return {DailyKey(read_secret_file(source.kept_beside)),
            std::string("daily seeds keyed by ") +
                (made ? "a new secret made now and kept in " : "the secret kept in ") + source.kept_beside +
                " (set --daily-secret-file to give one)"};
}

}  // namespace lb::server
