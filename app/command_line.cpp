/*
 * Turns argv into the settings of one run mode, or into an exit code with a single line of error
 * text. A scan for missing values goes first, then CLI11 fills local variables, then the captured
 * text is checked flag by flag, and the first bad value ends the parse. Only after these checks is
 * the mode chosen and the locals copied into its options. Numbers and the screen size are captured
 * as text and converted by the small parsers here, so their ranges and the wording of their errors
 * are settled in one place.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <ostream>
#include <string_view>

#include "app/http_transport.h"
#include "app/quoted_input.h"

namespace lb {

namespace {

// A page a link may point at: http(s), printable, no fragment of its own (the link adds one).
bool looks_like_page_address(const std::string& url) {
    if (url.size() > 200 || !(url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0)) return false;
    for (char c : url)
        if (c <= ' ' || c == '#' || c == 127) return false;
    return true;
}

// What each flag that takes a value expects, as its messages say it.
struct ValueForm {
    // Spelled with its dashes, because it is compared whole with an argument.
    const char* flag;
    const char* form;
};

// Read both by the scan for missing values and by the messages about bad ones. The ranges in the
// text repeat the limits passed to the parsers further down, so the two change together. Flags
// without a row, such as --ads or --server, are left to CLI11 when their value is missing.
constexpr ValueForm kValueForms[] = {
    {"--prefs", "a file name"},
    {"--language", "a language name, e.g. Korean or English"},
    {"--assets", "a folder"},
    {"--seed", "a whole number 0 or more"},
    {"--screen", "WxH with each 16..16384, e.g. 1080x1920"},
    {"--fps", "a whole number of frames per second, 1 to 10000"},
    {"--seconds", "a number of seconds, 0 to 10000000"},
    {"--script", "a file name"},
    {"--screenshot", "a file name"},
    {"--log", "a file name, or - for standard output"},
    {"--events", "a file name, or - for standard output"},
    {"--wav", "a file name"},
    {"--bot-rate", "a number of taps per second, 0 to 1000"},
    {"--bot-miss", "a chance from 0 to 1"},
};

// Null for a flag without a row. The scan takes that as nothing to check, but the lambda
// `expected` adds the result to a string, so a flag reported through it must have a row.
const char* form_of(std::string_view flag) {
    for (auto& f : kValueForms)
        if (flag == f.flag) return f.form;
    return nullptr;
}

// A flag that takes a value but is followed by nothing, or by another flag, is missing its
// value; CLI11 would take the next flag as the value and complain about that instead.
std::string missing_value(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // After a bare -- the arguments are no longer flags, so nothing there can lack a value.
        if (arg == "--") break;
        // Matches the flag standing alone. In --fps=60 the value is part of the same argument, so
        // no row matches and it is passed over.
        const char* form = form_of(arg);
        if (!form) continue;
        // Two dashes make a flag, one does not: the - of --log - is a value, and so is -3, which
        // the number parsers then judge.
        const bool next_is_flag = i + 1 < argc && std::string_view(argv[i + 1]).substr(0, 2) == "--";
        if (i + 1 >= argc || next_is_flag) return std::string(arg) + " needs a value: " + form;
        ++i;
    }
    return {};
}

// Decimal only: CLI11 would also read 0x10, 0o7 and 0b1 as numbers.
bool parse_decimal(const std::string& text, double lo, double hi, double& out) {
    // The whole text must be used up: 10s stops at the s, and 0x10 reads as 0 and stops at the x,
    // so both are refused, while 1e3 is taken as 1000. from_chars also reads inf and nan, which is
    // why isfinite is asked. `out` may already be overwritten when this returns false, so a caller
    // must not go on with it.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::general);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && std::isfinite(out) && out >= lo &&
           out <= hi;
}

bool parse_whole(const std::string& text, int lo, int hi, int& out) {
    // A number too big for an int comes back as an error code instead of wrapping, so 99999999999
    // is refused like any other value out of range.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && out >= lo && out <= hi;
}

bool parse_screen_size(const std::string& text, int& w, int& h) {
    // Splits at the first small x: 1080x1920 gives 1080 and 1920. In 1080x1920x2 the second half
    // is 1920x2, where reading stops at the x, so it is refused.
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto whole = [](std::string_view s, int& v) {
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        return !s.empty() && ec == std::errc() && end == s.data() + s.size() && v >= 16 && v <= 16384;
    };
    std::string_view s(text);
    // The width may be stored even though the height then fails; the caller gives up on false, so
    // the half-set size is not used.
    return whole(s.substr(0, x), w) && whole(s.substr(x + 1), h);
}

// CLI11 would take "-3" for an unsigned number and wrap it round.
bool parse_seed(const std::string& text, uint64_t& seed) {
    // For an unsigned type from_chars takes no minus sign, so -3 is an error here. Empty text and
    // anything above 18446744073709551615 are errors too, so no separate test for them is needed.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    return ec == std::errc() && end == text.data() + text.size();
}

// One line: CLI11's own messages are clear, but we want a single line and the program's name.
int report(std::ostream& err, std::string message) {
    // The cast keeps bytes of 0x80 and up from counting as negative, so Korean text in a quoted
    // argument is left as it is.
    for (char& ch : message)  // an argument's line break or escape byte stays out of the terminal
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = '?';
    err << "loadingbay: " << message << " (see loadingbay --help)\n";
    return 2;
}

// CLI11's messages quote arguments as they came; a long one is cut to a readable length.
std::string with_arguments_cut(std::string message, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.size() <= 40) continue;
        // The search goes on behind the inserted text, so a replacement that still held the
        // argument could not keep the loop running forever.
        for (size_t at = message.find(arg); at != std::string::npos; at = message.find(arg, at)) {
            const std::string cut = quoted_input(arg);
            message.replace(at, arg.size(), cut);
            at += cut.size();
        }
    }
    return message;
}

}  // namespace

std::optional<CommandLine> parse_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                                              int& exit_code) {
    // An alias into the result: options bound straight to h, such as --script or --wav, need no
    // copying at the end.
    CommandLine cl;
    HeadlessOptions& h = cl.headless;
    // The number flags stay text here, and without the flag the defaults in HeadlessOptions stand.
    // ads and bot_ads start with a value because they are parsed further down whether or not their
    // flags were given.
    std::string prefs_path, language, screen, asset_dir, seed, fps, seconds, bot_rate, bot_miss, ads = "play",
                                                                                                 bot_ads = "never";
    ServiceOptions services;
    bool headless = false, no_draw = false, first_frame_only = false;

    CLI::App app{"Loading Bay: load the trucks with boxes of their colour.", "loadingbay"};
    // Options take this setting over at the moment they are added, so it has to come before them.
    // It makes --help show a starting value, such as play for --ads.
    app.option_defaults()->always_capture_default();
    auto* headless_flag = app.add_flag("--headless", headless, "Run without a window at a fixed frame time");
    auto* prefs_opt = app.add_option("--prefs", prefs_path,
                                     "Preference file (desktop and prefs: the per-user file by default; "
                                     "headless: a fresh store in memory by default)")
                          ->type_name("FILE");
    auto* language_opt = app.add_option("--language", language,
                                        "The device's system language by name, e.g. Korean, English "
                                        "(headless default English; desktop: the system's)")
                             ->type_name("NAME");
    auto* assets_opt = app.add_option("--assets", asset_dir, "Folder of the built atlas and fonts")->type_name("DIR");
    auto* ads_opt =
        app.add_option("--ads", ads, "Rewarded videos: play, fail-load, fail-show, or off (every load fails)")
            ->type_name("MODE");
    auto* board_opt =
        app.add_option("--leaderboard", services.leaderboard_id, "Leaderboard id (default: the configured one)")
            ->type_name("ID");
    auto* unit_opt =
        app.add_option("--ad-unit", services.ad_unit_id, "Rewarded ad unit id (default: the configured one)")
            ->type_name("ID");
    auto* server_opt = app.add_option("--server", services.server,
                                      "The online leaderboard's address, e.g. http://127.0.0.1:8080 (default: none, "
                                      "the board on this device)")
                           ->type_name("ADDRESS");
    auto* page_opt = app.add_option("--share-page", services.share_page,
                                    "The game's page, e.g. https://example.org/loadingbay/: with --server, a shared "
                                    "game becomes a link to it (default: a file and the board's code)")
                         ->type_name("URL");

    // Without --headless CLI11 rejects an option marked this way, and --help lists it under its
    // own heading. The option is handed back so that its count() can be asked later.
    auto headless_only = [&](CLI::Option* o) { return o->needs(headless_flag)->group("Headless"); };
    auto* seed_opt = headless_only(
        app.add_option("--seed", seed, "Seed of the game's random draws, 0 or more (default 1)")->type_name("N"));
    auto* screen_opt = headless_only(
        app.add_option("--screen", screen, "Screen size in pixels, WxH (default 1080x1920)")->type_name("WxH"));
    auto* fps_opt = headless_only(
        app.add_option("--fps", fps, "Frames per second; fixed frame time 1/N (default 60)")->type_name("N"));
    auto* seconds_opt = headless_only(
        app.add_option("--seconds", seconds, "Game time to run, then exit 0 (default 10)")->type_name("S"));
    headless_only(app.add_option("--script", h.script_path, "Timed input script (see README)")->type_name("FILE"));
    auto* shot_opt = headless_only(
        app.add_option("--screenshot", h.screenshot_path, "PNG of the last frame")->type_name("FILE.png"));
    headless_only(
        app.add_option("--log", h.log_path, "Engine log lines to FILE, or - for standard output")->type_name("FILE|-"));
    headless_only(
        app.add_option("--events", h.events_path, "Event log (JSON lines) to FILE, or -")->type_name("FILE|-"));
    auto* no_draw_flag = headless_only(app.add_flag("--no-draw", no_draw, "Skip the renderer (no EGL)"));
    headless_only(app.add_option("--wav", h.wav_path, "Record the sound to a WAV file")->type_name("FILE"));
    headless_only(app.add_flag("--autoplay", h.autoplay, "Let the bot play"));
    auto* bot_rate_opt = headless_only(
        app.add_option("--bot-rate", bot_rate, "Bot taps per second (0: it only presses menu buttons; default 8)")
            ->type_name("N"));
    auto* bot_miss_opt = headless_only(
        app.add_option("--bot-miss", bot_miss, "Chance 0..1 that a bot tap misses (default 0)")->type_name("P"));
    auto* bot_shop_flag = headless_only(app.add_flag(
        "--bot-shop", h.bot.shop,
        "The bot also shops: a costume it can afford, and a new colour with 100 coins (implies --autoplay)"));
    headless_only(
        app.add_flag("--strict-save", h.strict_save,
                     "Exit 1 when the preference file could not be saved (it is said on standard error either way)"));
    headless_only(app.add_flag("--bot-buy", h.bot.buy_items,
                               "Bot buys the three items before each game when it can, and uses the bomb once"));
    headless_only(app.add_option("--bot-ads", bot_ads,
                                 "What the bot does with the reward panel: watch (the video, to its end), "
                                 "close (the panel), never")
                      ->type_name("watch|close|never"));
    // Without the renderer there is no last frame to save. CLI11 applies an exclusion in both
    // directions.
    no_draw_flag->excludes(shot_opt);
    no_draw_flag->excludes(bot_shop_flag);  // the colour picker reads what is drawn
    std::string replay_path;
    auto* replay_opt = app.add_option("--replay", replay_path,
                                      "Play a replay file back (in the window, or with --headless) and "
                                      "print its final score")
                           ->type_name("FILE");
    headless_only(app.add_option("--save-replay", h.save_replay_path,
                                 "Write the newest game that finished in the run as a replay file")
                      ->type_name("FILE"));
    auto* first_frame_flag = app.add_flag("--first-frame-only", first_frame_only,
                                          "Window: present the first frame, print its time from start and exit")
                                 ->excludes(headless_flag);

    auto* prefs_cmd = app.add_subcommand("prefs", "Show or empty the preference store");
    // Exactly one of show and reset must follow. Fallthrough hands an option the subcommand does
    // not know to its parent; it is set on both levels so that in prefs show --prefs FILE the flag
    // climbs from show through prefs to the program's own options.
    prefs_cmd->require_subcommand(1, 1)->fallthrough();
    auto* show_cmd =
        prefs_cmd->add_subcommand("show", "One KEY TYPE VALUE line per entry, sorted by key")->fallthrough();
    auto* reset_cmd = prefs_cmd->add_subcommand("reset", "Empty the store")->fallthrough();

    // This comes before help as well: --fps --help ends with the message about the missing value,
    // not with the help text.
    if (std::string why = missing_value(argc, argv); !why.empty()) {
        exit_code = report(err, why);
        return std::nullopt;
    }
    try {
        // The two help exceptions derive from ParseError, so they are caught before it; the other
        // way round --help would be reported as an error with code 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        exit_code = 0;
        return std::nullopt;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        exit_code = 0;
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        // Any parse error after prefs with neither show nor reset gets the same plain message in
        // place of CLI11's, whether the word is absent or misspelled.
        const bool prefs_without_command = prefs_cmd->parsed() && !show_cmd->parsed() && !reset_cmd->parsed();
        exit_code = report(err, prefs_without_command ? std::string("prefs needs show or reset")
                                                      : with_arguments_cut(e.what(), argc, argv));
        return std::nullopt;
    }

    // Sets the exit code through the captured reference and returns nullopt, so that return
    // bad(...) is all a failed check needs.
    auto bad = [&](const std::string& message) {
        exit_code = report(err, message);
        return std::nullopt;
    };
    // An empty path later stands for the default store, so a flag given with an empty value, as
    // from an unset shell variable, is refused here instead of quietly picking that store. count()
    // tells it from a flag not given.
    if (prefs_opt->count() && prefs_path.empty()) return bad("--prefs needs a file name");
    if (language_opt->count() && language.empty()) return bad("--language needs a language name");
    auto expected = [&](const char* flag, const std::string& got) {
        return bad(std::string(flag) + ": expected " + form_of(flag) + ", got " + quoted_input(got));
    };
    // The parsers refuse empty text, so each runs only when its flag was given.
    if (fps_opt->count() && !parse_whole(fps, 1, 10000, h.fps)) return expected("--fps", fps);
    if (seconds_opt->count() && !parse_decimal(seconds, 0, 1e7, h.seconds)) return expected("--seconds", seconds);
    if (bot_rate_opt->count() && !parse_decimal(bot_rate, 0, 1000, h.bot.taps_per_second))
        return expected("--bot-rate", bot_rate);
    if (bot_miss_opt->count() && !parse_decimal(bot_miss, 0, 1, h.bot.miss_chance))
        return expected("--bot-miss", bot_miss);
    if (seed_opt->count() && !parse_seed(seed, h.seed)) return expected("--seed", seed);
    if (screen_opt->count() && !parse_screen_size(screen, h.screen_w, h.screen_h)) return expected("--screen", screen);

    if (!parse_ads_mode(ads, services.ads))
        return bad("--ads: expected play, fail-load, fail-show or off, got '" + ads + "'");
    if (!parse_bot_ads(bot_ads, h.bot.ads))
        return bad("--bot-ads: expected watch, close or never, got '" + bot_ads + "'");
    if ((board_opt->count() && services.leaderboard_id.empty()) || (unit_opt->count() && services.ad_unit_id.empty()))
        return bad("--leaderboard and --ad-unit need an id");

    // An empty path means no playback to the window, which would then open the player's own game.
    if (replay_opt->count() && replay_path.empty()) return bad("--replay needs a file name");
    // Host and port serve only this check; the options carry the address as text.
    std::string server_host;
    int server_port = 0;
    if (server_opt->count() && !parse_server_address(services.server, server_host, server_port))
        return bad("--server: expected http://HOST:PORT or HOST:PORT, got '" + services.server + "'");

    if (page_opt->count() && !looks_like_page_address(services.share_page))
        return bad("--share-page: expected an http:// or https:// address without '#', got '" + services.share_page +
                   "'");

    if (prefs_cmd->parsed()) {
        // Flags reserved for headless runs need no mention, since they cannot get this far without
        // --headless. Any other new option has to be added to this list, or prefs would silently
        // ignore it.
        if (page_opt->count() || headless || language_opt->count() || assets_opt->count() || ads_opt->count() ||
            board_opt->count() || unit_opt->count() || first_frame_flag->count() || replay_opt->count() ||
            server_opt->count())
            return bad("prefs show|reset takes only --prefs FILE");
        cl.mode = show_cmd->parsed() ? CommandLine::Mode::PrefsShow : CommandLine::Mode::PrefsReset;
        cl.prefs_path = prefs_path;
    } else if (headless) {
        cl.mode = CommandLine::Mode::Headless;
        h.prefs_path = prefs_path;
        if (language_opt->count()) h.language = language;
        h.asset_dir = asset_dir;
        h.draw = !no_draw;
        // Depends on h.draw being set just above: a size such as 16384x16384 has passed the
        // parser, and whether it is allowed depends on drawing.
        if (h.draw && (h.screen_w > kMaxDrawnScreenSide || h.screen_h > kMaxDrawnScreenSide))
            return bad("--screen: drawing takes at most " + std::to_string(kMaxDrawnScreenSide) +
                       " pixels a side, got " + std::to_string(h.screen_w) + "x" + std::to_string(h.screen_h) +
                       " (--no-draw takes up to 16384)");
        // Copied after --seed is parsed, so one seed fixes both the game's draws and the bot's.
        h.bot.seed = h.seed;
        h.services = services;
        if (h.bot.shop) h.autoplay = true;
        h.replay_path = replay_path;
    } else {
        cl.mode = CommandLine::Mode::Desktop;
        // Filled by position in the order of DesktopOptions' fields. The first three are all
        // strings, so a swapped pair would still compile.
        cl.desktop = {prefs_path, language, asset_dir, first_frame_only, services, replay_path};
    }
    exit_code = 0;
    return cl;
}

}  // namespace lb
