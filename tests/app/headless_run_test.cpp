// The headless shell run in-process: the real game for a second with a screenshot, scripted
// input reaching the game, the same seed and script giving the same event log, and the errors
// that must end a run with a message instead of a crash or a false success.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "app/headless_run.h"
#include "platform/headless/egl_context.h"

namespace lb {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

uint32_t big_endian_u32(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

class HeadlessRunTest : public ::testing::Test {
protected:
    HeadlessRunTest() {
        std::random_device random;
        dir = fs::temp_directory_path() / ("lb-headless-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(dir);
    }
    ~HeadlessRunTest() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string file(const std::string& name, const std::string& text = "") {
        auto p = dir / name;
        if (!text.empty()) std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    static HeadlessOptions quick() {
        HeadlessOptions o;
        o.draw = false;
        o.seconds = 1;
        return o;
    }
    int run(const HeadlessOptions& o) {
        std::ostringstream err;
        int code = run_headless(o, err, &report);
        errors = err.str();
        return code;
    }

    fs::path dir;
    HeadlessReport report;
    std::string errors;
};

TEST_F(HeadlessRunTest, OneSecondWithAScreenshotMakesAFullSizePng) {
    std::string why;
    if (!EglContext::create(16, 16, &why)) GTEST_SKIP() << "no EGL here: " << why;
    HeadlessOptions o;
    o.seconds = 1;
    o.screenshot_path = file("last.png");
    ASSERT_EQ(run(o), 0) << errors;
    EXPECT_EQ(report.frames, 60);
    std::string png = read_file(o.screenshot_path);
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(big_endian_u32(png, 16), 1080u);
    EXPECT_EQ(big_endian_u32(png, 20), 1920u);
}

// An install that lost a page of its art: the run stops before its first frame and says which
// file is missing.
TEST_F(HeadlessRunTest, AMissingPageOfArtIsAnErrorNamingTheFile) {
    std::string why;
    if (!EglContext::create(16, 16, &why)) GTEST_SKIP() << "no EGL here: " << why;
    const char* built = std::getenv("LB_ASSET_DIR");
    ASSERT_TRUE(built && *built) << "the tests run with LB_ASSET_DIR set";
    const fs::path assets = dir / "assets";
    fs::copy(built, assets);
    const fs::path lost = assets / "page2.lbp";
    ASSERT_TRUE(fs::remove(lost));
    HeadlessOptions o;
    o.seconds = 1;
    o.asset_dir = assets.string();
    EXPECT_EQ(run(o), 1);
    EXPECT_NE(errors.find("cannot read the atlas page " + lost.string()), std::string::npos) << errors;
    EXPECT_EQ(report.frames, 0);
}

TEST_F(HeadlessRunTest, RunsTheGivenGameTimeAtTheGivenFrameRate) {
    auto o = quick();
    o.fps = 30;
    o.seconds = 2;
    ASSERT_EQ(run(o), 0) << errors;
    EXPECT_EQ(report.frames, 60);
    EXPECT_NEAR(report.game_seconds, 2.0, 1e-6);

    o.seconds = 0;  // still one frame, so there is a last frame to show
    ASSERT_EQ(run(o), 0) << errors;
    EXPECT_EQ(report.frames, 1);
}

TEST_F(HeadlessRunTest, SameSeedAndScriptGiveTheSameEventLog) {
    auto o = quick();
    o.seconds = 3;
    o.seed = 7;
    o.script_path = file("taps.txt",
                         "at 0.5 tap 540 1200\n"
                         "at 0.9 tap-object Main Camera\n"
                         "at 1.2 tap2 300 1300 800 1300\n"
                         "at 1.5 down 0 200 1400\nat 1.6 move 0 600 1400\nat 1.7 up 0\n"
                         "at 2.0 back\n");
    o.events_path = file("first.jsonl");
    o.log_path = file("first.log");
    ASSERT_EQ(run(o), 0) << errors;
    o.events_path = file("second.jsonl");
    o.log_path = file("second.log");
    ASSERT_EQ(run(o), 0) << errors;
    std::string first = read_file(dir / "first.jsonl");
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, read_file(dir / "second.jsonl"));
    EXPECT_EQ(read_file(dir / "first.log"), read_file(dir / "second.log"));
}

TEST_F(HeadlessRunTest, TheBotWatchesTheRewardVideoOrClosesThePanelAsTold) {
    struct Case {
        BotAds ads;
        bool rewarded;
    } cases[] = {{BotAds::Watch, true}, {BotAds::Close, false}, {BotAds::Never, false}};
    for (auto c : cases) {
        HeadlessOptions o = quick();
        o.seconds = 40;
        o.seed = 5;
        o.autoplay = true;
        o.bot.miss_chance = 0.05;
        o.bot.ads = c.ads;
        o.events_path = file("events.jsonl");
        ASSERT_EQ(run(o), 0) << errors;
        std::string events = read_file(o.events_path);
        ASSERT_NE(events.find("\"type\":\"results\""), std::string::npos) << "a game ended";
        EXPECT_EQ(events.find("\"type\":\"reward_coins\"") != std::string::npos, c.rewarded) << int(c.ads);
        EXPECT_EQ(events.find("\"event\":\"show\"") != std::string::npos, c.ads == BotAds::Watch);
        EXPECT_NE(events.find("\"type\":\"signin\",\"ok\":true"), std::string::npos);
    }
}

// Refused before any drawing surface is made: a screen larger than the renderer draws, and the
// shopping bot without drawing (its colour picker reads the drawn picture).
TEST_F(HeadlessRunTest, RunsThatCannotBeDrawnAreRefusedBeforeStarting) {
    HeadlessOptions huge = quick();
    huge.draw = true;
    huge.screen_w = huge.screen_h = 16384;
    huge.screenshot_path = file("never.png");
    EXPECT_EQ(run(huge), 2);
    EXPECT_EQ(errors,
              "loadingbay: cannot draw a 16384x16384 screen: at most 8192 pixels a side (--no-draw runs without "
              "drawing)\n");
    EXPECT_FALSE(fs::exists(huge.screenshot_path));
    EXPECT_EQ(report.frames, 0);

    HeadlessOptions shop = quick();
    shop.bot.shop = true;
    shop.autoplay = true;
    EXPECT_EQ(run(shop), 2);
    EXPECT_EQ(errors, "loadingbay: --bot-shop needs drawing (the colour picker); drop --no-draw\n");
}

TEST_F(HeadlessRunTest, BadScriptsEndTheRunWithAMessage) {
    auto o = quick();
    o.script_path = file("missing.txt");
    EXPECT_EQ(run(o), 2);
    EXPECT_EQ(errors, "loadingbay: cannot read script " + o.script_path + "\n");

    o.script_path = file("bad.txt", "at 0.5 tap 1 2\nat 0.7 jump\n");
    EXPECT_EQ(run(o), 2);
    EXPECT_EQ(errors, "loadingbay: script " + o.script_path +
                          " line 2: unknown action 'jump' (use tap, tap-object, down, move, up, tap2 or back)\n");

    o.script_path = file("ghost.txt", "at 0.5 tap-object NoSuchThing\n");
    EXPECT_EQ(run(o), 1);
    EXPECT_EQ(errors, "loadingbay: script line 1: no scene object named 'NoSuchThing' (or no camera to see it)\n");
    EXPECT_EQ(report.frames, 29);  // the frame that reaches 0.5 s is not stepped
}

TEST_F(HeadlessRunTest, OutputsThatCannotBeWrittenAreErrors) {
    auto o = quick();
    o.log_path = (dir / "no-such-folder" / "out.log").string();
    EXPECT_EQ(run(o), 2);
    EXPECT_EQ(errors, "loadingbay: cannot write the log to " + o.log_path + "\n");

    o = quick();
    o.events_path = dir.string();  // a folder
    EXPECT_EQ(run(o), 2);

    o = quick();
    o.wav_path = (dir / "no-such-folder" / "out.wav").string();
    EXPECT_EQ(run(o), 1);
    EXPECT_NE(errors.find("cannot write the recording"), std::string::npos);
}

TEST_F(HeadlessRunTest, RecordsTheSoundForTheLengthOfTheRun) {
    auto o = quick();
    o.seconds = 2;
    o.wav_path = file("run.wav");
    ASSERT_EQ(run(o), 0) << errors;
    std::string wav = read_file(o.wav_path);
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // 2 s of 16-bit stereo at the mixer's rate, give or take one frame's rounding.
    const double data_bytes = double(wav.size() - 44);
    EXPECT_NEAR(data_bytes / (44100.0 * 4), 2.0, 0.001);
}

TEST_F(HeadlessRunTest, TheStoresLinesFromLoadingReachTheLog) {
    // The store loads (and complains) before the engine exists; its line must still be logged.
    auto o = quick();
    o.prefs_path = file("prefs.txt", "not a preference file\n");
    o.log_path = file("run.log");
    ASSERT_EQ(run(o), 0) << errors;
    std::string log = read_file(o.log_path);
    EXPECT_EQ(log.rfind("prefs: " + o.prefs_path + " is damaged", 0), 0u) << log;
}

TEST_F(HeadlessRunTest, APreferenceFileThatCannotBeSavedIsSaidOnceAndFailsAStrictRun) {
    // A folder where the file should be: the first run's setup cannot be saved.
    auto o = quick();
    o.prefs_path = dir.string();
    EXPECT_EQ(run(o), 0);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(errors.rfind("loadingbay: prefs: " + o.prefs_path, 0), 0u) << errors;

    o.strict_save = true;
    EXPECT_EQ(run(o), 1);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;

    // A folder that does not exist: the file loads as a first run, then every save fails.
    o.prefs_path = (dir / "no-such-folder" / "prefs.txt").string();
    EXPECT_EQ(run(o), 1);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("no-such-folder"), std::string::npos) << errors;

    // A file that saves is silent, strict or not.
    o.prefs_path = file("prefs.txt");
    EXPECT_EQ(run(o), 0);
    EXPECT_EQ(errors, "");
}

}  // namespace
}  // namespace lb
