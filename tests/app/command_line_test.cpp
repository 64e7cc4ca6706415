// The program's command line: what each mode takes, and that every bad argument ends with one
// clear line and a non-zero exit code instead of a run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace lb {
namespace {

// What one call of the parser left behind. `exit_code` starts at -1, so a test that expects 0
// proves that the parser wrote it.
struct Parsed {
    std::optional<CommandLine> cl;
    int exit_code = -1;
    std::string out, err;
};

// The program name goes in front because the parser expects argv as main receives it. The vector
// is taken by value, so inserting the name does not alter a caller's table of arguments. Both
// streams are captured as strings, which lets tests compare the output exactly.
Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "loadingbay");
    std::ostringstream out, err;
    Parsed p;
    p.cl = parse_command_line(int(args.size()), args.data(), out, err, p.exit_code);
    p.out = out.str();
    p.err = err.str();
    return p;
}

// Path and language stay empty strings when their flags are absent, which tells "not given" apart
// from a chosen value.
TEST(CommandLine, NoArgumentsOpensTheDesktopWindow) {
    auto p = parse({});
    ASSERT_TRUE(p.cl) << p.err;
    EXPECT_EQ(p.cl->mode, CommandLine::Mode::Desktop);
    EXPECT_EQ(p.cl->desktop.prefs_path, "");
    EXPECT_EQ(p.cl->desktop.language, "");

    p = parse({"--prefs", "my.txt", "--language", "Korean"});
    ASSERT_TRUE(p.cl) << p.err;
    EXPECT_EQ(p.cl->desktop.prefs_path, "my.txt");
    EXPECT_EQ(p.cl->desktop.language, "Korean");
}

TEST(CommandLine, HeadlessDefaults) {
    auto p = parse({"--headless"});
    ASSERT_TRUE(p.cl) << p.err;
    // The mode is asserted, not just expected, because the option checks below mean something only
    // in this mode.
    ASSERT_EQ(p.cl->mode, CommandLine::Mode::Headless);
    const HeadlessOptions& h = p.cl->headless;
    EXPECT_EQ(h.screen_w, 1080);
    EXPECT_EQ(h.screen_h, 1920);
    EXPECT_EQ(h.fps, 60);
    // Unlike the desktop mode, which leaves the language empty, a headless run names one by
    // default.
    EXPECT_EQ(h.language, "English");
    EXPECT_EQ(h.prefs_path, "");
    EXPECT_TRUE(h.draw);
    EXPECT_FALSE(h.autoplay);
    EXPECT_DOUBLE_EQ(h.bot.taps_per_second, 8);
    EXPECT_DOUBLE_EQ(h.bot.miss_chance, 0);
}

// Screen, fps, language, bot rate and bot miss are given values unlike those HeadlessDefaults
// expects, so a flag that is accepted but not stored fails here.
TEST(CommandLine, HeadlessTakesEveryFlag) {
    auto p = parse({"--headless", "--seed",       "42",           "--prefs",    "p.txt",     "--language", "Korean",
                    "--screen",   "720x1280",     "--fps",        "30",         "--seconds", "2.5",        "--script",
                    "s.txt",      "--screenshot", "o.png",        "--log",      "-",         "--events",   "e.jsonl",
                    "--wav",      "o.wav",        "--autoplay",   "--bot-rate", "4",         "--bot-miss", "0.25",
                    "--assets",   "/a",           "--strict-save"});
    ASSERT_TRUE(p.cl) << p.err;
    const HeadlessOptions& h = p.cl->headless;
    EXPECT_EQ(h.seed, 42u);
    // The single --seed value must reach the bot's options as well as the run's own.
    EXPECT_EQ(h.bot.seed, 42u);
    EXPECT_EQ(h.prefs_path, "p.txt");
    EXPECT_EQ(h.language, "Korean");
    EXPECT_EQ(h.screen_w, 720);
    EXPECT_EQ(h.screen_h, 1280);
    EXPECT_EQ(h.fps, 30);
    EXPECT_DOUBLE_EQ(h.seconds, 2.5);
    EXPECT_EQ(h.script_path, "s.txt");
    EXPECT_EQ(h.screenshot_path, "o.png");
    EXPECT_EQ(h.log_path, "-");
    EXPECT_EQ(h.events_path, "e.jsonl");
    EXPECT_EQ(h.wav_path, "o.wav");
    EXPECT_EQ(h.asset_dir, "/a");
    EXPECT_TRUE(h.autoplay);
    EXPECT_DOUBLE_EQ(h.bot.taps_per_second, 4);
    EXPECT_DOUBLE_EQ(h.bot.miss_chance, 0.25);
    EXPECT_TRUE(h.strict_save);

    // This needs a parse of its own, since --no-draw together with the --screenshot above is
    // refused.
    p = parse({"--headless", "--no-draw"});
    ASSERT_TRUE(p.cl) << p.err;
    EXPECT_FALSE(p.cl->headless.draw);
}

TEST(CommandLine, PrefsCommands) {
    auto p = parse({"prefs", "show"});
    ASSERT_TRUE(p.cl) << p.err;
    EXPECT_EQ(p.cl->mode, CommandLine::Mode::PrefsShow);
    EXPECT_EQ(p.cl->prefs_path, "");

    p = parse({"prefs", "reset", "--prefs", "x.txt"});
    ASSERT_TRUE(p.cl) << p.err;
    EXPECT_EQ(p.cl->mode, CommandLine::Mode::PrefsReset);
    EXPECT_EQ(p.cl->prefs_path, "x.txt");

    // The file may be named before the subcommand as well as after it.
    p = parse({"--prefs", "y.txt", "prefs", "show"});
    ASSERT_TRUE(p.cl) << p.err;
    EXPECT_EQ(p.cl->prefs_path, "y.txt");
}

// Drawing stops at 8192 pixels a side; without it the screen is only a size to lay out at.
TEST(CommandLine, ScreenSizesUpToWhatIsDrawn) {
    // The drawing limit itself is accepted; the table of bad arguments below has 8193 on either
    // side refused.
    auto p = parse({"--headless", "--screen", "8192x8192"});
    ASSERT_TRUE(p.cl) << p.err;
    EXPECT_EQ(p.cl->headless.screen_w, 8192);
    // 16384 is the limit without drawing, and the next parse shows the same size refused once
    // drawing is on.
    p = parse({"--headless", "--no-draw", "--screen", "16384x16384"});
    ASSERT_TRUE(p.cl) << p.err;
    EXPECT_EQ(p.cl->headless.screen_h, 16384);
    p = parse({"--headless", "--screen", "16384x16384", "--screenshot", "a.png"});
    EXPECT_EQ(p.err,
              "loadingbay: --screen: drawing takes at most 8192 pixels a side, got 16384x16384 (--no-draw takes up "
              "to 16384) (see loadingbay --help)\n");
}

// Help gives no command line, just as an error does, so the exit code of 0 is what tells the
// caller that nothing went wrong. The text goes to `out`, and it must list the headless and bot
// flags even though --headless was not given.
TEST(CommandLine, HelpExitsZero) {
    auto p = parse({"--help"});
    EXPECT_FALSE(p.cl);
    EXPECT_EQ(p.exit_code, 0);
    EXPECT_NE(p.out.find("--headless"), std::string::npos);
    EXPECT_NE(p.out.find("--bot-miss"), std::string::npos);
}

// The first parse has no --headless, so the service options must land in the desktop options; the
// table then checks the headless ones.
TEST(CommandLine, ServiceFlagsReachBothShells) {
    auto p = parse({"--ads", "off", "--leaderboard", "weekly", "--ad-unit", "u1"});
    ASSERT_TRUE(p.cl) << p.err;
    EXPECT_EQ(p.cl->desktop.services.ads, ServiceOptions::Ads::Off);
    EXPECT_EQ(p.cl->desktop.services.leaderboard_id, "weekly");
    EXPECT_EQ(p.cl->desktop.services.ad_unit_id, "u1");
    // Each row joins one ads mode with one bot mode, so three parses cover three values of both
    // flags. The two settings are stored apart, in the service options and the bot options.
    struct Case {
        const char* ads;
        ServiceOptions::Ads mode;
        const char* bot;
        BotAds bot_mode;
    } cases[] = {{"play", ServiceOptions::Ads::Play, "watch", BotAds::Watch},
                 {"fail-load", ServiceOptions::Ads::FailLoad, "close", BotAds::Close},
                 {"fail-show", ServiceOptions::Ads::FailShow, "never", BotAds::Never}};
    for (auto c : cases) {
        p = parse({"--headless", "--ads", c.ads, "--bot-ads", c.bot});
        ASSERT_TRUE(p.cl) << p.err;
        EXPECT_EQ(p.cl->headless.services.ads, c.mode) << c.ads;
        EXPECT_EQ(p.cl->headless.bot.ads, c.bot_mode) << c.bot;
    }
    // Without --bot-ads the bot's mode is Never.
    EXPECT_EQ(parse({"--headless"}).cl->headless.bot.ads, BotAds::Never);
}

// Each row must fail in the same shape: no command line, a non-zero code, and one line on the
// error stream that starts with the program's name. The exact wording is left to the next test.
TEST(CommandLine, BadArgumentsGiveOneLineAndANonZeroExit) {
    // Several rows sit just past a limit or a form: 18446744073709551616 is 2^64, one more than an
    // unsigned 64-bit seed can hold, 8193 is one pixel over the drawing limit, and 60.5 must be
    // refused and not rounded. Others leave a value out, pass an empty one, or use a flag in a
    // mode that does not take it.
    const std::vector<std::vector<const char*>> cases = {
        {"--bogus"},
        {"stray"},
        {"--seconds", "3"},  // a headless flag without --headless
        {"--headless", "--seconds"},
        {"--headless", "--seconds", "-1"},
        {"--headless", "--seconds", "soon"},
        {"--headless", "--seconds", "nan"},
        {"--headless", "--seconds", "inf"},
        {"--headless", "--fps", "0"},
        {"--headless", "--fps", "60.5"},
        {"--headless", "--seed", "x"},
        {"--headless", "--seed", "-3"},
        {"--headless", "--seed", "18446744073709551616"},
        {"--headless", "--seed", ""},
        {"--headless", "--screen", "1080"},
        {"--headless", "--screen", ""},
        {"--headless", "--screen", "1080x"},
        {"--headless", "--screen", "0x1920"},
        {"--headless", "--screen", "1080x1920x3"},
        {"--headless", "--screen", "99999x100"},
        {"--headless", "--bot-miss", "1.5"},
        {"--headless", "--bot-rate", "-1"},
        {"--headless", "--no-draw", "--screenshot", "a.png"},
        {"--headless", "--no-draw", "--bot-shop"},  // the colour picker needs drawing
        {"--headless", "--bot-shop", "--no-draw", "--seconds", "5"},
        {"--headless", "--screen", "16384x16384", "--screenshot", "a.png"},  // more than the renderer draws
        {"--headless", "--screen", "8193x100"},
        {"--headless", "--screen", "100x8193"},
        {"--headless", "--prefs", ""},
        {"--headless", "--language", ""},
        {"prefs"},
        {"prefs", "list"},
        {"prefs", "show", "extra"},
        {"prefs", "show", "--headless"},
        {"--ads", "sometimes"},
        {"--headless", "--bot-ads", "maybe"},
        {"--bot-ads", "watch"},  // a bot flag without --headless
        {"--leaderboard", ""},
        {"prefs", "show", "--ads", "off"},
    };
    for (auto& args : cases) {
        // The arguments are joined only to label a failure, since the loop would otherwise not
        // show which row broke.
        std::string joined;
        for (auto* a : args) joined += std::string(a) + " ";
        auto p = parse(args);
        EXPECT_FALSE(p.cl) << joined;
        EXPECT_NE(p.exit_code, 0) << joined;
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the line begins with the prefix.
        EXPECT_EQ(p.err.rfind("loadingbay: ", 0), 0u) << joined << "-> " << p.err;
        // Exactly one newline means one line of output: a second message or a usage text after it
        // would raise the count.
        EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << joined << "-> " << p.err;
    }
}

TEST(CommandLine, MessagesNameTheFlagAndTheExpectedForm) {
    // Ten mebibytes is 10 * 1024 * 1024 = 10485760 bytes, the count that `cut` expects to see. The
    // string must outlive `cases`, whose rows hold pointers into it.
    const std::string huge(10 * 1024 * 1024, '7');
    // The expected form keeps the first 40 characters, then dots, then the full length, so the
    // message stays short however long the input is.
    const std::string cut = "'" + std::string(40, '7') + "...' (10485760 bytes)";
    struct Case {
        std::vector<const char*> args;
        std::string message;
    };
    // The last row holds a newline and an escape character. Each must come out as a question mark,
    // while the printable "[2J" after it stays, so input can neither split the message into two
    // lines nor send a control sequence to the terminal.
    const Case cases[] = {
        // A value left out before the next flag is missing, not "--prefs out of range".
        {{"--headless", "--seconds", "--prefs", "x"}, "--seconds needs a value: a number of seconds, 0 to 10000000"},
        {{"--headless", "--fps"}, "--fps needs a value: a whole number of frames per second, 1 to 10000"},
        {{"--prefs", "--headless"}, "--prefs needs a value: a file name"},
        // Numbers are decimal only.
        {{"--headless", "--seconds", "0x10"}, "--seconds: expected a number of seconds, 0 to 10000000, got '0x10'"},
        {{"--headless", "--fps", "0x10"},
         "--fps: expected a whole number of frames per second, 1 to 10000, got '0x10'"},
        {{"--headless", "--bot-miss", "0b1"}, "--bot-miss: expected a chance from 0 to 1, got '0b1'"},
        {{"--headless", "--bot-rate", "0o7"}, "--bot-rate: expected a number of taps per second, 0 to 1000, got '0o7'"},
        {{"--headless", "--seed", "0x10"}, "--seed: expected a whole number 0 or more, got '0x10'"},
        // Quoted input is cut to a readable length, whoever quotes it.
        {{"--headless", "--seconds", huge.c_str()},
         "--seconds: expected a number of seconds, 0 to 10000000, got " + cut},
        {{"--headless", "--screen", huge.c_str()},
         "--screen: expected WxH with each 16..16384, e.g. 1080x1920, got " + cut},
        {{"--headless", huge.c_str()}, "The following argument was not expected: " + cut},
        {{"--headless", "a\nb\x1b[2J"}, "The following argument was not expected: a?b?[2J"},
    };
    for (auto& c : cases) {
        auto p = parse(c.args);
        EXPECT_FALSE(p.cl) << c.message;
        // The whole error text is compared, prefix and help hint included, so any change of
        // wording in the parser has to be made here too.
        EXPECT_EQ(p.err, "loadingbay: " + c.message + " (see loadingbay --help)\n");
    }
}

// Covers the accepted spellings: a value joined with an equals sign, an exponent (1e1 is 10), a
// fraction, and leading zeros (007 is 7). A miss chance of 1 is the top of its range and still
// valid.
TEST(CommandLine, DecimalNumbersInEveryForm) {
    auto p =
        parse({"--headless", "--seconds=1e1", "--fps", "30", "--bot-rate", "0.5", "--bot-miss", "1", "--seed", "007"});
    ASSERT_TRUE(p.cl) << p.err;
    EXPECT_DOUBLE_EQ(p.cl->headless.seconds, 10);
    EXPECT_EQ(p.cl->headless.fps, 30);
    EXPECT_DOUBLE_EQ(p.cl->headless.bot.taps_per_second, 0.5);
    EXPECT_DOUBLE_EQ(p.cl->headless.bot.miss_chance, 1);
    EXPECT_EQ(p.cl->headless.seed, 7u);

    p = parse({"--headless", "--log", "-", "--events", "-"});  // "-" is a value, not a flag
    ASSERT_TRUE(p.cl) << p.err;
    EXPECT_EQ(p.cl->headless.log_path, "-");
}

}  // namespace
}  // namespace lb
