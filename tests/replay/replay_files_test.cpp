// Replays on the device and on the command line: the newest 20 kept beside the preferences,
// a saved game played back headless to its score, another rules version refused clearly, and
// whatever else is found in the folder or named on the command line (a pipe, a device, a name
// of any number, a damaged file) never hangs, blinds or misleads the store.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/headless_run.h"
#include "gameplay/rules_version.h"
#include "app/file_replay_store.h"
#include "replay/replay.h"
#include "tests/temp_folder.h"

namespace lb::test {

namespace fs = std::filesystem;

// Runs the file-backed replay store and the headless runner against real files in a temporary
// folder, then checks what they return, write and print. A recording run saves a game through
// save_replay_path; the test reads and decodes that file, and a second run takes the same path as
// replay_path. Some tests change the file between the two runs, so the order record, alter, play
// matters. The exit codes expected are 0 when a run goes through, 1 when a strict run could not
// keep its games, 2 when the named file cannot be played and 3 when its rules version differs.
class ReplayFiles : public ::testing::Test {
protected:
    test::TempFolder dir{"lb_replays"};
};

TEST_F(ReplayFiles, StoreKeepsTheNewestTwentyNewestFirst) {
    FileReplayStore store(FileReplayStore::beside((dir / "prefs.txt").string()));
    EXPECT_TRUE(store.recent().empty()) << "no folder yet is no replays";
    // Games 0 to 24 go in, so with 20 kept the first five are dropped and recent() runs from 24
    // down to 5.
    for (uint8_t i = 0; i < 25; ++i) ASSERT_TRUE(store.keep({i, 1, 2}));
    auto recent = store.recent();
    ASSERT_EQ(recent.size(), ReplayStore::kKept);
    EXPECT_EQ(recent.front()[0], 24);
    EXPECT_EQ(recent.back()[0], 5);
    // The folder is counted as well, because recent() could stop at kKept while older files piled
    // up on the disk.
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
    // The store beside the preferences is filled apart from save_replay_path, so the finished game
    // has to be found in both places.
    EXPECT_FALSE(FileReplayStore(FileReplayStore::beside(rec.prefs_path)).recent().empty());

    std::vector<uint8_t> bytes;
    std::string error;
    Replay saved;
    ASSERT_TRUE(read_replay_file(rec.save_replay_path, bytes, 1 << 20, error)) << error;
    ASSERT_TRUE(decode_replay(bytes, saved, error)) << error;

    // Nothing here turns the bot on: the score in the report has to come from the touches in the
    // file.
    HeadlessOptions play;
    play.draw = false;
    play.seconds = 0;
    play.replay_path = rec.save_replay_path;
    HeadlessReport report;
    ASSERT_EQ(run_headless(play, err, &report), 0) << err.str();
    EXPECT_EQ(report.final_score, saved.final_score);
    // Two scores of 0 would agree even if no touch had been played back, so that case is ruled
    // out.
    EXPECT_GT(saved.final_score, 0);

    // Only the version is changed before the game is encoded again over the same file. The bytes
    // are whole and carry a matching checksum, which leaves the version as the one reason to
    // refuse.
    saved.start.rules_version = kRulesVersion + 7;
    ASSERT_TRUE(write_replay_file(play.replay_path, encode_replay(saved)));
    std::ostringstream refused;
    EXPECT_EQ(run_headless(play, refused, &report), 3);
    EXPECT_NE(refused.str().find("rules version " + std::to_string(kRulesVersion + 7)), std::string::npos)
        << refused.str();
}

// Joins the names for failure messages, sorted because directory_iterator gives them in no set
// order.
std::string names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (auto& n : names) out += n + " ";
    return out;
}

TEST_F(ReplayFiles, OnlyRegularFilesAreReadAndNothingInTheirPlaceBlocks) {
    FileReplayStore store((dir / "replays").string());
    ASSERT_TRUE(store.keep({1}));
    ASSERT_TRUE(store.keep({2}));
    struct Odd {
        const char* name;
        void (*make)(const fs::path&);
        const char* says;
    };
    // Opening a pipe for reading waits until someone writes to it, and /dev/zero never runs out,
    // so a plain open and read would hang the test instead of failing it.
    const Odd odd[] = {
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "is a named pipe, not a file"},
        {"a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "is a device, not a file"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder, not a file"},
    };
    for (const auto& o : odd) {
        SCOPED_TRACE(o.name);
        // The name has the form of a kept game's, so the entry has to be passed over for what it
        // is and not for what it is called.
        const fs::path path = dir / "replays" / "replay-000003.lbr";
        o.make(path);
        // The ranking reads the kept games: the odd one is passed over, the others are there.
        const auto recent = store.recent();
        ASSERT_EQ(recent.size(), 2u);
        EXPECT_EQ(recent.front(), std::vector<uint8_t>{2});

        HeadlessOptions play;
        play.draw = false;
        play.replay_path = path.string();
        std::ostringstream err;
        EXPECT_EQ(run_headless(play, err), 2);
        const std::string said = err.str();
        EXPECT_NE(said.find(path.string() + ": it " + o.says), std::string::npos) << said;
        // One newline means one line of complaint, with no second message after the cause.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // Frees the name for the next case. The link itself is removed, not the device it points
        // to, and the folder can go because it is empty.
        fs::remove(path);
    }
}

// A name of any number found in the folder: the next game gets a name the store reads back,
// newer than every one there, and no game overwrites another.
TEST_F(ReplayFiles, NumberingGoesOnPastAnyNameFoundInTheFolder) {
    const fs::path folder = dir / "replays";
    fs::create_directories(folder);
    // The largest number of twelve digits: simply adding one would give thirteen, the form of name
    // on the next line that the store does not take for its own.
    std::ofstream(folder / "replay-999999999999.lbr", std::ios::binary) << char(9);
    std::ofstream(folder / "replay-1000000000000.lbr", std::ios::binary) << char(8);  // not one of ours
    FileReplayStore store(folder.string());
    for (uint8_t i = 1; i <= 3; ++i) ASSERT_TRUE(store.keep({i}));
    // The twelve-digit file counts as a game, older than the three just kept, while the 8 in the
    // thirteen-digit file does not appear.
    EXPECT_EQ(store.recent(), (std::vector<std::vector<uint8_t>>{{3}, {2}, {1}, {9}})) << names_in(folder);
    for (uint8_t i = 4; i <= 30; ++i) ASSERT_TRUE(store.keep({i}));
    const auto recent = store.recent();
    ASSERT_EQ(recent.size(), ReplayStore::kKept) << names_in(folder);
    // Of games 1 to 30 the newest 20 remain, from 30 at index 0 to 11 at index 19, so the 9 found
    // at the start has been dropped too.
    for (size_t i = 0; i < recent.size(); ++i) EXPECT_EQ(recent[i], std::vector<uint8_t>{uint8_t(30 - i)});
    EXPECT_TRUE(fs::exists(folder / "replay-1000000000000.lbr")) << "a file the store did not write stays";
}

// A folder that takes no game: each game is dropped, and that is said once, with the cause, in
// the log and on standard error; a strict run fails.
TEST_F(ReplayFiles, AGameThatCannotBeKeptIsSaidOnceWithItsCause) {
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
        const char* says;
    };
    // Either way the name is taken and no folder can be made there. A link to nothing even looks
    // absent to a check that follows links.
    const Case cases[] = {
        {"the folder is a file", [](const fs::path& p) { std::ofstream(p) << "x"; }, "it is a file, not a folder"},
        {"the folder is a link to nothing", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "gone", p); },
         "it is a link to nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a home of its own, so its log and events hold nothing from the other case.
        const fs::path home = dir / c.name;
        fs::create_directories(home);
        c.make(home / "replays");
        HeadlessOptions o;
        o.draw = false;
        o.autoplay = true;
        // Missing this often ends games early. At least two must end within the run, or a message
        // said once would prove nothing.
        o.bot.miss_chance = 0.5;
        o.seconds = 240;
        o.prefs_path = (home / "prefs.txt").string();
        o.log_path = (home / "run.log").string();
        o.events_path = (home / "events.jsonl").string();
        o.strict_save = true;
        std::ostringstream err;
        HeadlessReport report;
        EXPECT_EQ(run_headless(o, err, &report), 1);
        // A file that cannot be opened reads as empty and counts 0, so a missing log fails the
        // checks below.
        auto count = [](const std::string& path, const std::string& what) {
            std::ifstream in(path);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            size_t n = 0;
            for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
            return n;
        };
        const size_t games = count(o.events_path, "\"game_over\""), said = count(o.log_path, c.says);
        std::ifstream log_file(o.log_path);
        const std::string log((std::istreambuf_iterator<char>(log_file)), std::istreambuf_iterator<char>());
        EXPECT_GE(games, 2u) << "the case needs two games that are not kept\n" << log;
        EXPECT_EQ(said, 1u) << log;
        // The whole output is compared, so a repeat for the second game would fail here as well.
        EXPECT_EQ(err.str(), "loadingbay: cannot keep the game's replay: cannot make the folder " +
                                 (home / "replays").string() + ": " + c.says + "\n");
    }
}

TEST_F(ReplayFiles, ADamagedReplayIsRefusedInOneLineNamingTheFile) {
    HeadlessOptions rec;
    rec.draw = false;
    rec.autoplay = true;
    rec.bot.miss_chance = 0.5;
    rec.seconds = 120;
    rec.save_replay_path = (dir / "game.lbr").string();
    std::ostringstream err;
    ASSERT_EQ(run_headless(rec, err), 0) << err.str();
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(read_replay_file(rec.save_replay_path, bytes, 1 << 20, error)) << error;
    // A flipped bit always changes the byte, while the length and the checksum stored in the last
    // four bytes stay as they were, so the two no longer match.
    bytes[bytes.size() / 2] ^= 0x20;
    // The bytes are written as they are. Going through encode_replay would give the changed game a
    // fresh, matching checksum.
    ASSERT_TRUE(write_replay_file(rec.save_replay_path, bytes));

    HeadlessOptions play;
    play.draw = false;
    play.replay_path = rec.save_replay_path;
    std::ostringstream refused;
    EXPECT_EQ(run_headless(play, refused), 2);
    EXPECT_EQ(refused.str(), "loadingbay: cannot play " + play.replay_path +
                                 ": replay: damaged (its checksum does not match its bytes)\n");
}

}  // namespace lb::test
