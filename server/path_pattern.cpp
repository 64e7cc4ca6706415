/*
 * Turns a route pattern into a list of parts, each either literal text or a group with a character
 * class and a length, and matches paths against that list. The constructor reads the pattern once,
 * left to right, and throws at the first thing it cannot read. match() then walks the parts with a
 * single position in the path and changes nothing in the object, so one pattern serves many paths.
 */
#include "server/path_pattern.h"

#include <stdexcept>

namespace lb::server::http {

namespace {

[[noreturn]] void bad(const std::string& pattern) {
    throw std::invalid_argument("not a route pattern this server reads: " + pattern);
}

size_t number(const std::string& p, size_t& i) {
    size_t n = 0, start = i;
    while (i < p.size() && p[i] >= '0' && p[i] <= '9') n = n * 10 + size_t(p[i++] - '0');
    if (i == start) bad(p);
    return n;
}

}  // namespace

PathPattern::PathPattern(const std::string& p) {
    size_t i = 0;
    while (i < p.size()) {
        if (p[i] != '(') {
            if (std::string("[]{}\\+*?|.^$)").find(p[i]) != std::string::npos) bad(p);
            if (parts_.empty() || parts_.back().group) parts_.push_back({});
            parts_.back().literal += p[i++];
            continue;
        }
        Part g;
        g.group = true;
        ++i;
        if (p.compare(i, 2, "\\d") == 0) {
            for (char c = '0'; c <= '9'; ++c) g.chars.set(static_cast<unsigned char>(c));
            i += 2;
        } else if (i < p.size() && p[i] == '[') {
            ++i;
            while (i < p.size() && p[i] != ']') {
                const unsigned char lo = static_cast<unsigned char>(p[i]);
                // A '-' makes a range only with a character on both sides before the ']', so [a-f]
                // holds six characters while [a-] holds 'a' and '-'.
                if (i + 2 < p.size() && p[i + 1] == '-' && p[i + 2] != ']') {
                    const unsigned char hi = static_cast<unsigned char>(p[i + 2]);
                    if (hi < lo) bad(p);
                    // The counter is wider than a byte, so a range that ends at 255 still ends the
                    // loop.
                    for (unsigned c = lo; c <= hi; ++c) g.chars.set(c);
                    i += 3;
                } else {
                    g.chars.set(lo);
                    ++i;
                }
            }
            if (i >= p.size()) bad(p);
            ++i;
        } else {
            bad(p);
        }
        if (i < p.size() && p[i] == '+') {
            g.min = 1;
            g.max = std::string::npos;
            ++i;
        } else if (i < p.size() && p[i] == '{') {
            ++i;
            g.min = g.max = number(p, i);
            if (i < p.size() && p[i] == ',') {
                ++i;
                g.max = number(p, i);
            }
            if (i >= p.size() || p[i] != '}' || g.max < g.min) bad(p);
            ++i;
        } else {
            g.min = g.max = 1;
        }
        if (i >= p.size() || p[i] != ')') bad(p);
        ++i;
        parts_.push_back(g);
    }
}

std::optional<std::vector<std::string>> PathPattern::match(const std::string& path) const {
    std::vector<std::string> out{path};
    size_t at = 0;
    for (const Part& part : parts_) {
        if (!part.group) {
            // compare() cuts its length to what is left of the path, so a path that ends inside
            // the literal compares unequal and gives no match.
            if (path.compare(at, part.literal.size(), part.literal) != 0) return std::nullopt;
            at += part.literal.size();
            continue;
        }
        size_t n = 0;
        while (at + n < path.size() && n < part.max && part.chars.test(static_cast<unsigned char>(path[at + n]))) ++n;
        if (n < part.min) return std::nullopt;
        out.push_back(path.substr(at, n));
        at += n;
    }
    if (at != path.size()) return std::nullopt;
    return out;
}

}  // namespace lb::server::http
