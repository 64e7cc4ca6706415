#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <ostream>

namespace lb {

namespace {

bool parse_screen_size(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto whole = [](std::string_view s, int& v) {
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        return !s.empty() && ec == std::errc() && end == s.data() + s.size() && v >= 16 && v <= 16384;
    };
    std::string_view s(text);
    return whole(s.substr(0, x), w) && whole(s.substr(x + 1), h);
}

// CLI11 would take "-3" for an unsigned number and wrap it round.
bool parse_seed(const std::string& text, uint64_t& seed) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    return ec == std::errc() && end == text.data() + text.size();
}

// One line: CLI11's own messages are clear, but we want a single line and the program's name.
int report(std::ostream& err, const std::string& message) {
    err << "loadingbay: " << message << " (see loadingbay --help)\n";
    return 2;
}

}  // namespace

std::optional<CommandLine> parse_command_line(int argc, const char* const* argv, std::ostream& out,
                                              std::ostream& err, int& exit_code) {
    CommandLine cl;
    HeadlessOptions& h = cl.headless;
    std::string prefs_path, language, screen, asset_dir, seed, ads = "play", bot_ads = "never";
    ServiceOptions services;
    bool headless = false, no_draw = false;

    CLI::App app{"Loading Bay: load the trucks with boxes of their colour.", "loadingbay"};
    app.option_defaults()->always_capture_default();
    auto* headless_flag = app.add_flag("--headless", headless, "Run without a window at a fixed frame time");
    auto* prefs_opt = app.add_option("--prefs", prefs_path,
                                     "Preference file (desktop and prefs: the per-user file by default; "
                                     "headless: a fresh store in memory by default)")->type_name("FILE");
    auto* language_opt = app.add_option("--language", language,
                                        "The device's system language by name, e.g. Korean, English "
                                        "(headless default English; desktop: the system's)")->type_name("NAME");
    auto* assets_opt = app.add_option("--assets", asset_dir, "Folder of the built atlas and fonts")->type_name("DIR");
    auto* ads_opt = app.add_option("--ads", ads,
                                   "Rewarded videos: play, fail-load, fail-show, or off (every load fails)")
                        ->type_name("MODE");
    auto* board_opt = app.add_option("--leaderboard", services.leaderboard_id, "Leaderboard id (default: the configured one)")
                          ->type_name("ID");
    auto* unit_opt = app.add_option("--ad-unit", services.ad_unit_id, "Rewarded ad unit id (default: the configured one)")
                         ->type_name("ID");

    auto headless_only = [&](CLI::Option* o) { return o->needs(headless_flag)->group("Headless"); };
    auto* seed_opt = headless_only(app.add_option("--seed", seed, "Seed of the game's random draws, 0 or more (default 1)")->type_name("N"));
    auto* screen_opt = headless_only(app.add_option("--screen", screen, "Screen size in pixels, WxH (default 1080x1920)")->type_name("WxH"));
    headless_only(app.add_option("--fps", h.fps, "Frames per second; fixed frame time 1/N")->type_name("N")->check(CLI::Range(1, 10000)));
    headless_only(app.add_option("--seconds", h.seconds, "Game time to run, then exit 0")->type_name("S")
                      ->check(CLI::Range(0.0, 1e7)));
    headless_only(app.add_option("--script", h.script_path, "Timed input script (see README)")->type_name("FILE"));
    auto* shot_opt = headless_only(app.add_option("--screenshot", h.screenshot_path, "PNG of the last frame")->type_name("FILE.png"));
    headless_only(app.add_option("--log", h.log_path, "Engine log lines to FILE, or - for standard output")->type_name("FILE|-"));
    headless_only(app.add_option("--events", h.events_path, "Event log (JSON lines) to FILE, or -")->type_name("FILE|-"));
    auto* no_draw_flag = headless_only(app.add_flag("--no-draw", no_draw, "Skip the renderer (no EGL)"));
    headless_only(app.add_option("--wav", h.wav_path, "Record the sound to a WAV file")->type_name("FILE"));
    headless_only(app.add_flag("--autoplay", h.autoplay, "Let the bot play"));
    headless_only(app.add_option("--bot-rate", h.bot.taps_per_second,
                                 "Bot taps per second (0: it only presses menu buttons)")->type_name("N")
                      ->check(CLI::Range(0.0, 1000.0)));
    headless_only(app.add_option("--bot-miss", h.bot.miss_chance, "Chance 0..1 that a bot tap misses")->type_name("P")
                      ->check(CLI::Range(0.0, 1.0)));
    headless_only(app.add_option("--bot-ads", bot_ads,
                                 "What the bot does with the reward panel: watch (the video, to its end), "
                                 "close (the panel), never")->type_name("watch|close|never"));
    no_draw_flag->excludes(shot_opt);

    auto* prefs_cmd = app.add_subcommand("prefs", "Show or empty the preference store");
    prefs_cmd->require_subcommand(1, 1)->fallthrough();
    auto* show_cmd = prefs_cmd->add_subcommand("show", "One KEY TYPE VALUE line per entry, sorted by key")->fallthrough();
    auto* reset_cmd = prefs_cmd->add_subcommand("reset", "Empty the store")->fallthrough();

    try {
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
        const bool prefs_without_command = prefs_cmd->parsed() && !show_cmd->parsed() && !reset_cmd->parsed();
        exit_code = report(err, prefs_without_command ? std::string("prefs needs show or reset") : e.what());
        return std::nullopt;
    }

    auto bad = [&](const std::string& message) {
        exit_code = report(err, message);
        return std::nullopt;
    };
    if (prefs_opt->count() && prefs_path.empty()) return bad("--prefs needs a file name");
    if (language_opt->count() && language.empty()) return bad("--language needs a language name");
    if (!std::isfinite(h.seconds)) return bad("--seconds must be a number of seconds");
    if (!std::isfinite(h.bot.taps_per_second) || !std::isfinite(h.bot.miss_chance))
        return bad("--bot-rate and --bot-miss must be numbers");
    if (seed_opt->count() && !parse_seed(seed, h.seed)) return bad("--seed: expected a whole number 0 or more, got '" + seed + "'");
    if (screen_opt->count() && !parse_screen_size(screen, h.screen_w, h.screen_h))
        return bad("--screen: expected WxH with each 16..16384, e.g. 1080x1920, got '" + screen + "'");

    if (!parse_ads_mode(ads, services.ads)) return bad("--ads: expected play, fail-load, fail-show or off, got '" + ads + "'");
    if (!parse_bot_ads(bot_ads, h.bot.ads)) return bad("--bot-ads: expected watch, close or never, got '" + bot_ads + "'");
    if ((board_opt->count() && services.leaderboard_id.empty()) || (unit_opt->count() && services.ad_unit_id.empty()))
        return bad("--leaderboard and --ad-unit need an id");

    if (prefs_cmd->parsed()) {
        if (headless || language_opt->count() || assets_opt->count() || ads_opt->count() || board_opt->count() ||
            unit_opt->count())
            return bad("prefs show|reset takes only --prefs FILE");
        cl.mode = show_cmd->parsed() ? CommandLine::Mode::PrefsShow : CommandLine::Mode::PrefsReset;
        cl.prefs_path = prefs_path;
    } else if (headless) {
        cl.mode = CommandLine::Mode::Headless;
        h.prefs_path = prefs_path;
        if (language_opt->count()) h.language = language;
        h.asset_dir = asset_dir;
        h.draw = !no_draw;
        h.bot.seed = h.seed;
        h.services = services;
    } else {
        cl.mode = CommandLine::Mode::Desktop;
        cl.desktop = {prefs_path, language, asset_dir, services};
    }
    exit_code = 0;
    return cl;
}

}  // namespace lb
