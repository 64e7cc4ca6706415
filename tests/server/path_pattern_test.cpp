// The routes' path patterns: what each matches and takes apart, and a pattern the server does
// not read is refused when it is made rather than matching by accident.
#include <gtest/gtest.h>

#include <stdexcept>

#include "server/http_server.h"
#include "server/path_pattern.h"

namespace lb::server::http {

TEST(PathPattern, MatchesTheRoutesAndTakesOutTheirParts) {
    const std::string id(32, 'a');
    struct Case {
        const char* pattern;
        std::string path;
        // Otherwise the whole path comes first, then each captured part in pattern order.
        std::vector<std::string> groups;  // empty: no match
    };
    // The near misses sit right at the limits: ids of 31 and 33 characters against {32}, capitals
    // against a lowercase class, a trailing slash, and an empty part where at least one character
    // is required. A match must therefore cover the path from end to end.
    const Case cases[] = {
        {"/v1/board/top", "/v1/board/top", {"/v1/board/top"}},
        {"/v1/board/top", "/v1/board/top/", {}},
        {"/v1/board/top", "/v1/board/to", {}},
        {R"(/v1/players/([0-9a-f]{32})/best)", "/v1/players/" + id + "/best", {"/v1/players/" + id + "/best", id}},
        {R"(/v1/players/([0-9a-f]{32})/best)", "/v1/players/" + std::string(31, 'a') + "/best", {}},
        {R"(/v1/players/([0-9a-f]{32})/best)", "/v1/players/" + std::string(33, 'a') + "/best", {}},
        {R"(/v1/players/([0-9a-f]{32})/best)", "/v1/players/" + std::string(32, 'A') + "/best", {}},
        {R"(/v1/players/([0-9a-f]{32})/best)", "/v1/players/1' OR '1'='1/best", {}},
        {R"(/v1/replays/([0-9A-Za-z]{1,32}))", "/v1/replays/Ab3", {"/v1/replays/Ab3", "Ab3"}},
        {R"(/v1/replays/([0-9A-Za-z]{1,32}))", "/v1/replays/", {}},
        {R"(/v1/replays/([0-9A-Za-z]{1,32}))", "/v1/replays/a-b", {}},
        {R"(/v1/submissions/([0-9a-f-]{1,64}))", "/v1/submissions/1-2", {"/v1/submissions/1-2", "1-2"}},
        {R"(/v1/days/(\d{8})/(\d+))", "/v1/days/20261230/7", {"/v1/days/20261230/7", "20261230", "7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.path);
        auto m = PathPattern(c.pattern).match(c.path);
        if (c.groups.empty()) {
            EXPECT_FALSE(m);
        } else {
            // Stops the test here on a missing match, since the next line reads through m.
            ASSERT_TRUE(m);
            EXPECT_EQ(*m, c.groups);
        }
    }
    // The name has {id} in place of the captured part.
    EXPECT_EQ(Server::name_of(R"(/v1/players/([0-9a-f]{32})/best)"), "/v1/players/{id}/best");
}

TEST(PathPattern, APatternItDoesNotReadIsRefused) {
    // In turn: a wildcard, an alternation, a range whose minimum exceeds its maximum, an unclosed
    // group, an optional character and a group of plain letters.
    for (const char* bad : {"/v1/(.*)", "/v1/a|b", "/v1/([0-9]{3,1})", "/v1/([0-9]", "/v1/x?", "/v1/(ab)"}) {
        SCOPED_TRACE(bad);
        // The braces matter: PathPattern(bad) as a statement would declare a new variable called
        // bad instead of building a pattern from the string.
        EXPECT_THROW(PathPattern{bad}, std::invalid_argument);
    }
}

}  // namespace lb::server::http
