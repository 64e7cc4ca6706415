/*
 * Turns a map of preferences into checksummed text and back. Encoding writes the header and the
 * entries in map order, then a checksum line over all of that. Decoding tests the checksum before
 * it looks at the header or any entry, so ordinary damage is reported as a mismatch, not as a bad
 * entry. Both directions share one rule for which key bytes are escaped, and a failed decode
 * leaves the map empty.
 */
#include "platform/prefs/prefs_text.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace lb::prefs_text {
namespace {

constexpr std::string_view header_line = "loadingbay-prefs 1";
constexpr std::string_view header_prefix = "loadingbay-prefs ";
constexpr std::string_view checksum_prefix = "crc32 ";

// Spaces separate the fields and line breaks the entries, so neither may stand raw in a key.
bool needs_escape(unsigned char c) { return c <= ' ' || c >= 0x7f || c == '%'; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Padded to eight lower-case digits: decode_file compares the checksum as text, so 0x2a must read
// "0000002a".
std::string hex32(uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(v));
    return buf;
}

std::string format_value(const PrefValue& value) {
    char buf[64];
    std::to_chars_result r{};
    if (auto* i = std::get_if<int32_t>(&value))
        r = std::to_chars(buf, buf + sizeof buf, *i);
    else
        r = std::to_chars(buf, buf + sizeof buf, std::get<float>(value));
    // to_chars writes no terminator, so the length comes from r.ptr.
    return std::string(buf, r.ptr);
}

template <typename T>
bool parse_number(std::string_view text, T& out) {
    if (text.empty()) return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    // The number must fill the whole field: "12x" stops at the x and is refused, as is 2147483648
    // for an int32_t.
    return r.ec == std::errc{} && r.ptr == text.data() + text.size();
}

bool parse_entry(std::string_view line, std::string& key, PrefValue& value) {
    auto first = line.find(' ');
    if (first == std::string_view::npos) return false;
    auto second = line.find(' ', first + 1);
    // Exactly two spaces are allowed. In "Coin int 120" they are at 4 and 8, so the type is the 3
    // characters from 5 and the value starts at 9.
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos) return false;
    if (!unescape_key(line.substr(0, first), key)) return false;
    auto type = line.substr(first + 1, second - first - 1);
    auto text = line.substr(second + 1);
    if (type == "int") {
        int32_t i = 0;
        if (!parse_number(text, i)) return false;
        value = i;
        return true;
    }
    if (type == "float") {
        float f = 0;
        if (!parse_number(text, f)) return false;
        value = f;
        return true;
    }
    return false;
}

}  // namespace

std::string escape_key(std::string_view key) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(key.size());
    for (char ch : key) {
        // Where char is signed, a byte such as 0xE9 would be negative and index outside digits;
        // unsigned, it becomes %E9.
        auto c = static_cast<unsigned char>(ch);
        if (needs_escape(c)) {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

bool unescape_key(std::string_view text, std::string& key) {
    key.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // Both digits must be there: "%4" has size 2, so 0 + 2 >= 2 refuses it before text[i +
            // 2] is read.
            if (i + 2 >= text.size()) return false;
            int hi = hex_digit(text[i + 1]);
            int lo = hex_digit(text[i + 2]);
            if (hi < 0 || lo < 0) return false;
            key += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (needs_escape(c)) {
            return false;
        } else {
            key += text[i];
        }
    }
    return true;
}

std::string format_entry(const std::string& key, const PrefValue& value) {
    const char* type = std::holds_alternative<int32_t>(value) ? "int" : "float";
    return escape_key(key) + ' ' + type + ' ' + format_value(value);
}

std::string encode_file(const Entries& entries) {
    std::string body(header_line);
    body += '\n';
    for (auto& [key, value] : entries) {
        body += format_entry(key, value);
        body += '\n';
    }
    // Taken before the checksum line is appended, so it covers the same bytes decode_file checks,
    // line breaks included.
    const std::string checksum = hex32(crc32(body));
    body += checksum_prefix;
    body += checksum;
    body += '\n';
    return body;
}

bool decode_file(std::string_view text, Entries& entries, std::string& error) {
    entries.clear();
    auto fail = [&](std::string why) {
        entries.clear();
        error = std::move(why);
        return false;
    };
    if (text.empty()) return fail("empty");
    if (text.back() != '\n') return fail("no line break at the end");

    // Starting at size - 2 skips the final line break. For a lone "\n" this wraps to npos, the
    // search finds index 0, and the empty last line fails the prefix test.
    auto last_start = text.rfind('\n', text.size() - 2);
    last_start = last_start == std::string_view::npos ? 0 : last_start + 1;
    auto last = text.substr(last_start, text.size() - 1 - last_start);
    if (last.substr(0, checksum_prefix.size()) != checksum_prefix) return fail("no checksum line");
    if (last.substr(checksum_prefix.size()) != hex32(crc32(text.substr(0, last_start))))
        return fail("checksum mismatch");

    std::vector<std::string_view> lines;
    for (size_t pos = 0; pos < last_start;) {
        auto end = text.find('\n', pos);
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    // A file holding just a checksum line gives no lines, so emptiness is tested before lines[0].
    if (lines.empty() || lines[0].substr(0, header_prefix.size()) != header_prefix) return fail("no header");
    if (lines[0] != header_line)
        return fail("unknown format version " + std::string(lines[0].substr(header_prefix.size())));

    for (size_t n = 1; n < lines.size(); ++n) {
        std::string key;
        PrefValue value;
        if (!parse_entry(lines[n], key, value)) return fail("bad entry on line " + std::to_string(n + 1));
        // Keys are compared after unescaping, so "A" and "%41" count as the same key.
        if (!entries.emplace(std::move(key), value).second)
            return fail("repeated key on line " + std::to_string(n + 1));
    }
    return true;
}

}  // namespace lb::prefs_text
