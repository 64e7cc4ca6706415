// A route's path pattern: literal text and groups of one character class with a length, in the
// notation of a regular expression's subset the routes use: "/v1/players/([0-9a-f]{32})/best".
// A class is [..] of characters and ranges, or \d; a length is {n}, {m,n} or +. Anything else
// is refused when the pattern is made (std::invalid_argument), so a route never matches by
// accident. Matching is greedy, which is exact while a group's class holds no character of
// the text after it (as in every route).
#pragma once
#include <bitset>
#include <optional>
#include <string>
#include <vector>

namespace lb::server::http {

class PathPattern {
public:
    explicit PathPattern(const std::string& pattern);
    // The whole path and then each group's text, or nothing when the path does not match.
    std::optional<std::vector<std::string>> match(const std::string& path) const;

private:
    struct Part {
        std::string literal;     // when not a group
        std::bitset<256> chars;  // a group's class
        size_t min = 0, max = 0;
        bool group = false;
    };
    std::vector<Part> parts_;
};

}  // namespace lb::server::http
