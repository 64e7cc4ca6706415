/*
 * Packs three bytes into four characters of 6 bits each, and unpacks them through a small bit
 * accumulator. The decoder takes only text the encoder could have written, so no two accepted
 * texts give the same bytes. Empty input gives empty output both ways.
 */
#include "replay/base64url.h"

namespace lb {

namespace {
// The order must match value_of(), which computes the same positions from character ranges.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int value_of(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}
}  // namespace

std::string to_base64url(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Rounds up to the exact length: 1, 2 and 3 bytes need 2, 3 and 4 characters.
    out.reserve((bytes.size() * 4 + 2) / 3);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Bytes 1, 2, 3 split into 0, 16, 8, 3, which is "AQID".
        const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        for (int shift : {18, 12, 6, 0}) out.push_back(kAlphabet[(v >> shift) & 63]);
    }
    const size_t rest = bytes.size() - i;
    if (rest == 1) {
        const uint32_t v = uint32_t(bytes[i]) << 16;
        for (int shift : {18, 12}) out.push_back(kAlphabet[(v >> shift) & 63]);
    } else if (rest == 2) {
        const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8;
        for (int shift : {18, 12, 6}) out.push_back(kAlphabet[(v >> shift) & 63]);
    }
    return out;
}

std::optional<std::vector<uint8_t>> from_base64url(std::string_view text) {
    // A single left-over character carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        const int v = value_of(c);
        if (v < 0) return std::nullopt;
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t(acc >> bits));
            // Keeps just the bits not yet written out, so acc cannot overflow on long text. "_w"
            // gives 255 and leaves 0; "_x" leaves 1 and is refused below.
            acc &= (1u << bits) - 1;
        }
    }
    if (acc != 0) return std::nullopt;  // stray bits: not what an encoder writes
    return out;
}

}  // namespace lb
