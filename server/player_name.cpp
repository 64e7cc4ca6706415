/*
 * Checks a display name by decoding it one code point at a time and testing each against a fixed
 * set of ranges. The decoder moves the caller's position past what it read, and its -1 ends the
 * check. The first problem found is returned as text, so an empty string means the name passed.
 */
#include "server/player_name.h"

namespace lb::server {

namespace {

// The next code point of strict UTF-8 (shortest form, no surrogates), or -1.
long next_code_point(std::string_view s, size_t& at) {
    const auto b = [&](size_t i) { return uint8_t(s[i]); };
    const uint8_t lead = b(at);
    int extra;
    long cp;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
        extra = 1, cp = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        extra = 2, cp = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        extra = 3, cp = lead & 0x07;
    } else {
        return -1;
    }
    // Keeps the reads below inside the view: a three-byte lead at 0 in a name of size 2 gives 0 +
    // 2 >= 2 and is refused.
    if (at + size_t(extra) >= s.size()) return -1;
    for (int i = 1; i <= extra; ++i) {
        if ((b(at + i) & 0xc0) != 0x80) return -1;
        cp = cp << 6 | (b(at + i) & 0x3f);
    }
    const long min_for[] = {0, 0x80, 0x800, 0x10000};
    // The lead byte alone doesn't rule these out: e0 80 80 has a valid shape but decodes to 0,
    // under the 0x800 that three bytes must reach.
    if (cp < min_for[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return -1;
    at += size_t(extra) + 1;
    return cp;
}

bool allowed(long cp) {
    if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9')) return true;
    if (cp == ' ' || cp == '-' || cp == '_' || cp == '.') return true;
    if (cp >= 0xac00 && cp <= 0xd7a3) return true;  // Hangul syllables
    if (cp >= 0x3131 && cp <= 0x318e) return true;  // Hangul compatibility jamo
    return false;
}

}  // namespace

std::string name_problem(std::string_view name) {
    size_t chars = 0;
    long previous = 0;
    for (size_t at = 0; at < name.size();) {
        const long cp = next_code_point(name, at);
        if (cp < 0) return "the name is not valid UTF-8";
        if (!allowed(cp)) return "names may hold letters, digits, Hangul, spaces and - _ . only";
        if (cp == ' ' && (chars == 0 || previous == ' ')) return "the name has a leading or double space";
        if (++chars > kMaxNameChars) return "the name is longer than " + std::to_string(kMaxNameChars) + " characters";
        previous = cp;
    }
    if (chars == 0) return "the name is empty";
    if (previous == ' ') return "the name ends with a space";
    return {};
}

std::string default_name(std::string_view player_id) { return "Player " + std::string(player_id.substr(0, 6)); }

}  // namespace lb::server
