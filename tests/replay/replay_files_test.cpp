// Replays on the device and on the command line: the newest 20 kept beside the preferences,
// a saved game played back headless to its score, another rules version refused clearly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/headless_run.h"
#include "gameplay/rules_version.h"
#include "app/file_replay_store.h"
#include "replay/replay.h"
#include "tests/temp_folder.h"

namespace lb::test {

namespace fs = std::filesystem;

class ReplayFiles : public ::testing::Test {
protected:
    test::TempFolder dir{"lb_replays"};
};

TEST_F(ReplayFiles, StoreKeepsTheNewestTwentyNewestFirst) {
    FileReplayStore store(FileReplayStore::beside((dir / "prefs.txt").string()));
    EXPECT_TRUE(store.recent().empty()) << "no folder yet is no replays";
    for (uint8_t i = 0; i < 25; ++i) ASSERT_TRUE(store.keep({i, 1, 2}));
    auto recent = store.recent();
    ASSERT_EQ(recent.size(), ReplayStore::kKept);
    EXPECT_EQ(recent.front()[0], 24);
    EXPECT_EQ(recent.back()[0], 5);
    size_t files = 0;
    for (auto& e : fs::directory_iterator(dir / "replays")) files += e.path().extension() == ".lbr";
    EXPECT_EQ(files, ReplayStore::kKept);
}

TEST_F(ReplayFiles, SavedBotGamePlaysBackHeadlessToItsScore) {
    HeadlessOptions rec;
    rec.draw = false;
    rec.autoplay = true;
    rec.bot.miss_chance = 0.03;
    rec.seconds = 60;
    rec.prefs_path = (dir / "prefs.txt").string();
    rec.save_replay_path = (dir / "game.lbr").string();
    std::ostringstream err;
    ASSERT_EQ(run_headless(rec, err), 0) << err.str();
    EXPECT_FALSE(FileReplayStore(FileReplayStore::beside(rec.prefs_path)).recent().empty());

    std::vector<uint8_t> bytes;
    std::string error;
    Replay saved;
    ASSERT_TRUE(read_replay_file(rec.save_replay_path, bytes, 1 << 20, error)) << error;
    ASSERT_TRUE(decode_replay(bytes, saved, error)) << error;

    HeadlessOptions play;
    play.draw = false;
    play.seconds = 0;
    play.replay_path = rec.save_replay_path;
    HeadlessReport report;
    ASSERT_EQ(run_headless(play, err, &report), 0) << err.str();
    EXPECT_EQ(report.final_score, saved.final_score);
    EXPECT_GT(saved.final_score, 0);

    saved.start.rules_version = kRulesVersion + 7;
    ASSERT_TRUE(write_replay_file(play.replay_path, encode_replay(saved)));
    std::ostringstream refused;
    EXPECT_EQ(run_headless(play, refused, &report), 3);
    EXPECT_NE(refused.str().find("rules version " + std::to_string(kRulesVersion + 7)), std::string::npos)
        << refused.str();
}

}  // namespace lb::test
