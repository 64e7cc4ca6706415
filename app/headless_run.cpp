#include "app/headless_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <vector>

#include "app/app_session.h"
#include "app/asset_dir.h"
#include "app/input_script.h"
#include "app/service_choice.h"
#include "app/save_watch.h"
#include "engine/draw_list.h"
#include "platform/gl/renderer.h"
#include "platform/gl/renderer_offscreen.h"
#include "platform/headless/egl_context.h"
#include "data/shared_values.h"
#include "platform/headless/wav_writer.h"
#include "app/file_replay_store.h"

namespace lb {

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// One line-per-record output: standard output for "-", otherwise a file of its own.
class LineOutput {
public:
    bool open(const std::string& path) {
        path_ = path;
        if (path == "-") {
            file_ = stdout;
            return true;
        }
        file_ = std::fopen(path.c_str(), "w");
        owned_ = file_ != nullptr;
        return owned_;
    }
    ~LineOutput() { close(); }
    bool is_open() const { return file_ != nullptr; }
    void write(const std::string& line) {
        if (!file_) return;
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fputc('\n', file_);
    }
    void flush() {
        if (file_) std::fflush(file_);
    }
    // False when anything written was lost.
    bool close() {
        if (!file_) return true;
        bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
        if (owned_) ok = std::fclose(file_) == 0 && ok;
        file_ = nullptr;
        owned_ = false;
        return ok;
    }
    const std::string& path() const { return path_; }

private:
    std::FILE* file_ = nullptr;
    bool owned_ = false;
    std::string path_;
};

// The mixer when nobody records it: advanced all the same, so voices end on time and a later
// recording or window hears what it would have, but no sample is made.
class AudioDrain {
public:
    explicit AudioDrain(Mixer& mixer) : mixer_(mixer) {}
    // Rounds as AudioRecorder does, so a run plays out the same with --wav or not.
    void pull_seconds(double seconds) {
        if (!(seconds > 0)) return;
        owed_ += seconds * mixer_.output_rate();
        double whole = std::floor(owed_ + 1e-6);
        owed_ = std::max(0.0, owed_ - whole);
        mixer_.advance(static_cast<long long>(whole));
    }

private:
    Mixer& mixer_;
    double owed_ = 0;
};

int fail(std::ostream& err, const std::string& message, int code = 1) {
    err << "loadingbay: " << message << '\n';
    return code;
}

}  // namespace

static int run_frames(const HeadlessOptions& opt, const Replay* replay, std::ostream& err, HeadlessReport& rep,
                      Clock::time_point started);

int run_headless(const HeadlessOptions& opt, std::ostream& err, HeadlessReport* report) {
    const auto started = Clock::now();
    HeadlessReport ignored;
    HeadlessReport& rep = report ? *report : ignored;
    rep = {};

    if (opt.fps <= 0) return fail(err, "--fps must be at least 1", 2);
    if (opt.screen_w <= 0 || opt.screen_h <= 0) return fail(err, "--screen must be positive", 2);
    if (!opt.draw && !opt.screenshot_path.empty()) return fail(err, "--screenshot needs drawing; drop --no-draw", 2);
    if (!opt.draw && opt.bot.shop) return fail(err, "--bot-shop needs drawing (the colour picker); drop --no-draw", 2);

    Replay replay;
    HeadlessOptions with_replay;
    const bool playing_back = !opt.replay_path.empty();
    if (playing_back) {
        if (!opt.script_path.empty() || opt.autoplay)
            return fail(err, "--replay plays alone: drop --script and --autoplay", 2);
        std::vector<uint8_t> bytes;
        std::string error;
        if (!read_replay_file(opt.replay_path, bytes, ReplayLimits{}.max_bytes, error) ||
            !decode_replay(bytes, replay, error))
            return fail(err, "cannot play " + opt.replay_path + ": " + error, 2);
        const std::string mismatch = replay_rules_mismatch(replay.start);
        if (!mismatch.empty()) return fail(err, "cannot play " + opt.replay_path + ": " + mismatch, 3);
        with_replay = opt;  // the recorded screen and language; a store of its own
        with_replay.screen_w = replay.start.screen_w;
        with_replay.screen_h = replay.start.screen_h;
        with_replay.language = replay.start.korean ? "Korean" : "English";
        with_replay.prefs_path.clear();
        with_replay.seed = replay.start.seed;
    }
    const HeadlessOptions& o = playing_back ? with_replay : opt;
    if (o.draw && (o.screen_w > kMaxDrawnScreenSide || o.screen_h > kMaxDrawnScreenSide))
        return fail(err,
                    "cannot draw a " + std::to_string(o.screen_w) + "x" + std::to_string(o.screen_h) +
                        " screen: at most " + std::to_string(kMaxDrawnScreenSide) +
                        " pixels a side (--no-draw runs without drawing)",
                    2);
    return run_frames(o, playing_back ? &replay : nullptr, err, rep, started);
}

static int run_frames(const HeadlessOptions& opt, const Replay* replay, std::ostream& err, HeadlessReport& rep,
                      Clock::time_point started) {
    std::unique_ptr<ScriptPlayer> player;
    if (!opt.script_path.empty()) {
        InputScript script;
        std::string error;
        if (!load_input_script(opt.script_path, script, error)) return fail(err, error, 2);
        player = std::make_unique<ScriptPlayer>(std::move(script));
    }

    LineOutput log_out, events_out;
    if (!opt.log_path.empty() && !log_out.open(opt.log_path))
        return fail(err, "cannot write the log to " + opt.log_path, 2);
    if (!opt.events_path.empty() && !events_out.open(opt.events_path))
        return fail(err, "cannot write the events to " + opt.events_path, 2);

    // The context comes before the renderer and goes after it.
    std::unique_ptr<EglContext> gl;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<RendererOffscreen> offscreen;  // outlives the session, whose picker uses it
    if (opt.draw) {
        std::string error;
        gl = EglContext::create(opt.screen_w, opt.screen_h, &error);
        if (!gl) return fail(err, "cannot draw headless: " + error + " (--no-draw runs without drawing)");
        const std::string assets = opt.asset_dir.empty() ? default_asset_dir() : opt.asset_dir;
        renderer = Renderer::create(assets, &error);
        if (!renderer) return fail(err, "cannot start the renderer with assets from " + assets + ": " + error);
        offscreen = std::make_unique<RendererOffscreen>(*renderer);
    }

    SessionDesc desc;
    desc.seed = opt.seed;
    desc.screen_w = opt.screen_w;
    desc.screen_h = opt.screen_h;
    desc.prefs_path = opt.prefs_path;
    desc.language = opt.language;
    desc.time_base = opt.fps;
    desc.keep_lines = false;  // the outputs have them; a long run keeps its memory flat
    desc.record_games = replay == nullptr;
    if (log_out.is_open()) desc.log_sink = [&](const std::string& line) { log_out.write(line); };
    if (events_out.is_open()) desc.events_sink = [&](const std::string& line) { events_out.write(line); };
    SaveWatch save_watch([&](const std::string& why) { fail(err, why); });
    if (!opt.prefs_path.empty())
        desc.make_store = [&](Log& log) {
            auto store = std::make_unique<FilePreferenceStore>(opt.prefs_path, &log);
            save_watch.store = store.get();
            return store;
        };
    ServiceOptions services = opt.services;
    if (services.player_seed == 0) services.player_seed = opt.seed ^ 0x5eed5eedULL;
    choose_services(desc, services);
    auto session = std::make_unique<AppSession>(std::move(desc));
    Engine& engine = session->engine();
    engine.audio().set_recording(false);
    engine.set_offscreen(offscreen.get());
    if (replay) session->play_back(*replay);
    const double start_clock = engine.time().unscaled_clock;  // a playback starts at the recorded clock

    std::unique_ptr<Autoplay> bot = opt.autoplay ? make_autoplay(engine, opt.bot) : nullptr;
    std::unique_ptr<AudioRecorder> recorder;
    if (!opt.wav_path.empty()) recorder = std::make_unique<AudioRecorder>(engine.audio().mixer());
    AudioDrain drain(engine.audio().mixer());

    TouchTracker tracker;
    DrawList frame;
    const double dt = 1.0 / opt.fps;
    const double step_dt = std::min(dt, Time::kMaxFrame);  // what the engine will make of dt
    // The run's clock: the game's, plus the time spent watching a replay, while the game stands
    // still (the script's times and the run's length go on meanwhile).
    double watched = 0;
    auto run_clock = [&] { return engine.time().unscaled_clock + watched; };
    do {
        const bool watching = session->watching();
        // While a replay is watched, the script's named objects are the watched app's.
        Engine& shown = watching ? session->watched()->engine() : engine;
        if (player) {
            std::string error;
            if (!player->feed(run_clock() + step_dt, shown, tracker, error)) return fail(err, error);
        }
        if (bot && !watching) bot->feed(engine, tracker);
        session->step(tracker.take_frame(), dt);
        if (watching) watched += step_dt;
        save_watch.check();

        const double frame_game_time = watching ? 0.0 : engine.time().unscaled_delta;
        if (recorder)
            recorder->pull_seconds(frame_game_time);
        else
            drain.pull_seconds(frame_game_time);

        const bool replay_left = replay && !session->playback_done();
        const bool last =
            (!(run_clock() - start_clock + 1e-9 < opt.seconds) && !replay_left) || engine.quit_requested();
        // Nobody sees the frames in between: paint the first (its time is the start-up figure)
        // and the last (the screenshot). The game's state never depends on the painting.
        if (renderer && (rep.frames == 0 || last)) {
            // The last picture shows all the art, however fast the pages streamed in.
            if (last && !renderer->finish_loading()) return fail(err, "cannot load the art: " + renderer->load_error());
            session->build_draw_list(frame);
            renderer->draw(frame);
            // Reading a pixel back waits for the painting, so the first frame's time is real.
            if (rep.frames == 0) {
                renderer->read_pixels(0, 0, 1, 1);
                engine.log().line("headless: first frame painted");  // what the start-up benchmark waits for
                log_out.flush();
            }
        }
        if (rep.frames++ == 0) rep.first_frame_seconds = seconds_since(started);
        if (last) break;
    } while (true);
    rep.game_seconds = engine.time().unscaled_clock;
    rep.final_score = shared(engine).play.score;

    int code = 0;
    if (!opt.screenshot_path.empty()) {
        RgbaImage shot = renderer->read_pixels(0, 0, opt.screen_w, opt.screen_h);
        if (!write_png(opt.screenshot_path, shot))
            code = fail(err, "cannot write the screenshot " + opt.screenshot_path);
    }
    if (recorder && !recorder->write(opt.wav_path)) code = fail(err, "cannot write the recording " + opt.wav_path);
    if (!opt.save_replay_path.empty()) {
        if (!session->last_replay())
            code = fail(err, "no game finished in the run; no replay written to " + opt.save_replay_path);
        else if (!write_replay_file(opt.save_replay_path, encode_replay(*session->last_replay())))
            code = fail(err, "cannot write the replay " + opt.save_replay_path);
    }
    rep.wall_seconds = seconds_since(started);
    bot.reset();
    session.reset();  // its last lines still reach the outputs
    if (opt.strict_save && save_watch.told() && code == 0) code = 1;
    if (!log_out.close()) code = fail(err, "the log to " + log_out.path() + " was not written completely");
    if (!events_out.close()) code = fail(err, "the events to " + events_out.path() + " were not written completely");
    return code;
}

}  // namespace lb
