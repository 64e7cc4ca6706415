/*
 * Draws player ids, tokens and share codes from the system's random generator, and checks what
 * clients send back. All the drawing goes through random_bytes, which returns the full count or
 * throws, so no credential is built from a short read. The two looks_like checks test only length
 * and characters, not whether the id or code exists.
 */
#include "server/credentials.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "replay/base64url.h"
#include "server/sha256.h"

namespace lb::server {

namespace {
std::vector<uint8_t> random_bytes(size_t n) {
    std::vector<uint8_t> out(n);
    size_t got = 0;
    // getrandom may return fewer bytes than asked, so the loop continues from where it stopped. A
    // call interrupted by a signal is tried again.
    while (got < n) {
        ssize_t r = ::getrandom(out.data() + got, n - got, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) throw std::runtime_error("the system's random generator failed");
        got += size_t(r);
    }
    return out;
}
}  // namespace

Credentials new_credentials() {
    static const char* digits = "0123456789abcdef";
    Credentials c;
    // Each byte gives two digits, high half first: 0xa7 becomes "a7".
    for (uint8_t b : random_bytes(16)) {
        c.id += digits[b >> 4];
        c.id += digits[b & 15];
    }
    c.token = to_base64url(random_bytes(32));
    return c;
}

std::string token_hash(std::string_view token) { return sha256_hex(token); }

bool same_secret(std::string_view a, std::string_view b) {
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const size_t n = a.size();
    // The loop runs over all of a with no early exit; a length difference is already recorded in
    // diff.
    for (size_t i = 0; i < n; ++i) diff |= uint8_t(a[i]) ^ uint8_t(i < b.size() ? b[i] : 0);
    return diff == 0;
}

bool looks_like_player_id(std::string_view id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string new_share_code() {
    static const char* alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string code;
    // 62 * 4 = 248: bytes from 248 up are drawn again, so every character is equally likely.
    while (code.size() < kShareCodeLength)
        for (uint8_t b : random_bytes(kShareCodeLength))
            if (b < 248 && code.size() < kShareCodeLength) code += alphabet[b % 62];
    return code;
}

bool looks_like_share_code(std::string_view code) {
    if (code.size() != kShareCodeLength) return false;
    for (char c : code)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

}  // namespace lb::server
