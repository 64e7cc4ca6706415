// A seed and an input (here the bot, which plays several whole games) give the same event log,
// byte for byte, on every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/headless_run.h"
#include "tests/temp_folder.h"

namespace lb::test {

namespace {
std::string slurp(const std::filesystem::path& p) {
    // Binary mode turns off newline translation, so the strings compare the bytes on disk. A file
    // that cannot be opened comes back as an empty string, not as an error.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
size_t count(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}
}  // namespace

TEST(Determinism, SameSeedSameBotSameEventLog) {
    TempFolder dir("lb_det");
    HeadlessOptions o;
    o.draw = false;
    o.seconds = 90;
    o.seed = 11;
    o.autoplay = true;
    o.bot.miss_chance = 0.02;
    std::string logs[2];
    for (int i = 0; i < 2; ++i) {
        o.events_path = (dir / ("run" + std::to_string(i) + ".jsonl")).string();
        std::ostringstream err;
        ASSERT_EQ(run_headless(o, err), 0) << err.str();
        logs[i] = slurp(o.events_path);
    }
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_GE(count(logs[0], "\"type\":\"game_over\""), 2u) << "the bot played whole games and replayed";
    EXPECT_GE(count(logs[0], "\"outcome\":\"load\""), 100u);
    EXPECT_GE(count(logs[0], "\"type\":\"scene\",\"name\":\"GameScene\""), 2u);
}

}  // namespace lb::test
