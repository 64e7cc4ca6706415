// The event log writes one valid JSON object per line, whatever text goes into it.
#include "engine/event_log.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

// The last check prints the escaped form on failure, so the failing row can be told even when its
// input holds control characters.
TEST(EventLog, EscapesTextForJson) {
    struct Case {
        std::string in, out;
    };
    // The row with an embedded zero passes its length, 9, because a string built from the bare
    // literal would end at that zero and never reach the bell character.
    const Case cases[] = {
        {"plain", "plain"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"back\\slash", "back\\\\slash"},
        {"line\nbreak\r\ttab", "line\\nbreak\\r\\ttab"},
        {std::string("nul\0bell\x07", 9), "nul\\u0000bell\\u0007"},
        {"\x1f", "\\u001f"},
        {"한글 🚚", "한글 🚚"},  // UTF-8 passes through untouched
    };
    for (const Case& c : cases) EXPECT_EQ(json_escape(c.in), c.out) << c.out;
}

TEST(EventLog, EmitsOneObjectPerLineWithTypedFields) {
    EventLog log;
    std::vector<std::string> sunk;
    log.set_sink([&](const std::string& line) { sunk.push_back(line); });
    log.emit(12, "tap", {{"tag", std::string("Box \"7\"")}, {"index", int64_t(-3)}, {"t", 0.5}, {"hit", true}});
    log.emit(13, "score", {{"score", int64_t(120)}});
    // Text is quoted and escaped, integers and booleans stand bare, and the double 0.5 is written
    // with four decimals. Fields keep the order they were given in.
    const std::string tap = R"({"frame":12,"type":"tap","tag":"Box \"7\"","index":-3,"t":0.5000,"hit":true})";
    EXPECT_EQ(log.lines(), (std::vector<std::string>{tap, R"({"frame":13,"type":"score","score":120})"}));
    EXPECT_EQ(sunk, log.lines());
    EXPECT_EQ(log.of_type("tap"), std::vector<std::string>{tap});
    // "ta" is only the beginning of "tap", so this shows that the filter compares the whole type.
    EXPECT_TRUE(log.of_type("ta").empty());
}

}  // namespace
}  // namespace lb
