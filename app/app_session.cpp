/*
 * Puts a running app together in dependency order and drives it frame by frame. Each frame goes to
 * one of three places: a watched replay, a playback feed, or the live game, whose input is
 * rounded, shown to the recorder and then stepped through the engine. A finished game comes back
 * from the recorder through game_finished(), which keeps it in the replay store and holds it for
 * sharing. Between frames the recorder must hear of a change before the engine does.
 */
#include "app/app_session.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "data/shared_values.h"
#include "frontend/app_paused.h"
#include "platform/prefs/file_preference_store.h"
#include "app/data_folder.h"
#include "app/file_replay_store.h"
#include "gameplay/rules_version.h"
#include "gamekit/kit.h"
#include "replay/game_start.h"
#include "scenes/game_setup.h"

namespace lb {

// A time base below 1 becomes 1, because step() divides by it.
AppSession::AppSession(SessionDesc desc) : time_base_(std::max(desc.time_base, 1)), replays_(std::move(desc.replays)) {
    // The data folder is made before the store loads, so the first save has somewhere to go. A
    // folder that cannot be made is the store's problem to report (its saves fail).
    std::string no_folder;
    if (!desc.prefs_path.empty() && !make_folders(folder_of(desc.prefs_path), no_folder))
        early_lines_.push_back("prefs: " + no_folder);
    if (!replays_ && !desc.prefs_path.empty())
        replays_ = std::make_unique<FileReplayStore>(FileReplayStore::beside(desc.prefs_path));
    if (!replays_) replays_ = std::make_unique<MemoryReplayStore>();
    store_log_.keep_lines(false);
    // The sink looks at live_engine_ on every line, so the same sink queues what the store says
    // while loading and later writes straight to the engine's log.
    store_log_.set_sink([this](const std::string& line) {
        if (live_engine_)
            live_engine_->log().line(line);
        else
            early_lines_.push_back(line);
    });
    if (desc.make_store)
        store_ = desc.make_store(store_log_);
    else if (desc.prefs_path.empty())
        store_ = std::make_unique<MemoryPreferenceStore>();
    else
        store_ = std::make_unique<FilePreferenceStore>(desc.prefs_path, &store_log_);

    engine_ = std::make_unique<Engine>(EngineDesc{.seed = desc.seed,
                                                  .screen_w = desc.screen_w,
                                                  .screen_h = desc.screen_h,
                                                  .prefs = store_.get(),
                                                  .system_language = desc.language,
                                                  .worker_threads = desc.worker_threads,
                                                  .audible = desc.audible,
                                                  .hold_sound_worker = desc.hold_sound_worker});
    Engine& e = *engine_;
    e.log().keep_lines(desc.keep_lines);
    e.events().keep_lines(desc.keep_lines);
    if (desc.log_sink) e.log().set_sink(std::move(desc.log_sink));
    if (desc.events_sink) e.events().set_sink(std::move(desc.events_sink));
    live_engine_ = engine_.get();
    // The shell's sinks are already in place here; replayed any earlier, the queued lines would
    // not reach them.
    for (auto& line : early_lines_) e.log().line(line);
    early_lines_.clear();
    if (!desc.make_game_services || !desc.make_ad_client)
        throw std::invalid_argument("the shell chose no service clients (app/service_choice.h)");
    games_ = desc.make_game_services(e);
    ads_ = desc.make_ad_client(e);
    if (desc.make_sharer) sharer_ = desc.make_sharer(e);
    install_game(e,
                 ServiceClients{.games = games_.get(), .ads = ads_.get(), .settings = desc.services, .replays = this});
    if (desc.today) shared(e).daily.today = std::move(desc.today);
    if (desc.record_games)
        recorder_ =
            std::make_unique<ReplayRecorder>(e, time_base_, [this](Replay&& r) { game_finished(std::move(r)); });
}

// The recorder goes first, so a playback is not recorded again. The engine takes the recorded
// screen size before the feed begins, and from then on resized() leaves it alone.
void AppSession::play_back(Replay replay) {
    recorder_.reset();
    playing_ = std::make_unique<Replay>(std::move(replay));
    feed_ = std::make_unique<ReplayFeed>(*playing_);
    engine_->set_screen_size(playing_->start.screen_w, playing_->start.screen_h);
    feed_->begin(*engine_);
}

void AppSession::step(InputFrame input, double real_seconds) {
    // Returning here leaves owed_units_ untouched, so the game does not leap ahead by the time
    // spent watching. The frame that closes the replay does not step the game either.
    if (watch_) {
        watch_->step(input, real_seconds, engine_->screen_w(), engine_->screen_h());
        if (watch_->closed()) {
            watch_.reset();
            engine_->log().line("watch: back to the game");
        }
        return;
    }
    if (feed_ && feed_->step(*engine_)) return;  // a playback's frames, whatever the shell saw
    // Whole units only; what is left over goes to the next frame, so game time keeps pace.
    const double seconds = std::clamp(std::isfinite(real_seconds) ? real_seconds : 0.0, 0.0, Time::kMaxFrame);
    // At 1000 units a second, three frames of 1/60 s owe 16.67 units each and are handed out as
    // 17, 16 and 17, with -0.33, 0.33 and 0 carried over. The carry stays within half a unit
    // either way. Since round(-0.5) is -1, the max keeps a frame with no time from running
    // backwards.
    owed_units_ += seconds * time_base_;
    const double units = std::max(0.0, std::round(owed_units_));
    owed_units_ -= units;
    // The engine gets the frame exactly as a replay keeps it, recorded or not.
    ReplayFrame kept;
    kept.back = input.back_pressed;
    kept.touches = recorded_touches(input);
    if (recorder_) recorder_->before_step(kept, uint32_t(units));
    engine_->step(input_of(kept), units / time_base_);
    if (recorder_) recorder_->after_step();
}

void AppSession::resized(int w, int h) {
    if (feed_) return;  // a playback keeps the recorded screen: its touches are in its pixels
    // An unchanged size stops here, so the recorder is told of real changes only.
    if (w == engine_->screen_w() && h == engine_->screen_h()) return;
    if (recorder_) recorder_->resized(w, h);
    engine_->set_screen_size(w, h);
}

void AppSession::build_draw_list(DrawList& out) const {
    if (watch_)
        watch_->build_draw_list(out, engine_->screen_w(), engine_->screen_h());
    else
        engine_->build_draw_list(out);
}

// A refusal is posted to the engine's main queue instead of calling done from here. The helper
// moves done away, so each use of it must return at once.
void AppSession::share_last_game(Shared done) {
    auto refuse = [this, &done](std::string why) {
        engine_->log().line("share: nothing shared: " + why);
        engine_->main_queue().post([done = std::move(done), why = std::move(why)] {
            ShareResult r;
            r.why = why;
            if (done) done(std::move(r));
        });
    };
    if (!last_replay_) return refuse("no game has finished yet");
    if (!sharer_) return refuse("this app has nowhere to share to");
    sharer_->share(encode_replay(*last_replay_), *last_replay_, std::move(done));
}

WatchAnswer AppSession::watch(const std::vector<uint8_t>& bytes) {
    WatchAnswer a;
    Replay replay;
    if (watch_ || feed_) {
        a.why = "a replay is already playing";
        return a;
    }
    if (!decode_replay(bytes, replay, a.why)) {
        engine_->log().line("watch: cannot play it: " + a.why);
        return a;
    }
    // An empty mismatch means the rules agree. Otherwise the caller gets both version numbers and
    // nothing starts.
    if (!replay_rules_mismatch(replay.start).empty()) {
        a.state = WatchAnswer::State::OtherRules;
        a.recorded_rules = replay.start.rules_version;
        a.our_rules = kRulesVersion;
        engine_->log().line("watch: " + replay_rules_mismatch(replay.start));
        return a;
    }
    watch_ = std::make_unique<ReplayWatch>(std::move(replay), game::korean(*engine_));
    engine_->log().line("watch: watching a replay");
    a.state = WatchAnswer::State::Watching;
    return a;
}

// A watched replay does not hold this back: the game standing behind it is still told.
void AppSession::sent_away() {
    if (feed_) return;  // the replay carries the recorded app's own departures
    if (recorder_) recorder_->sent_away();
    on_app_paused(*engine_);
}

// keep() comes first in the condition, so every game is tried even after a failure was logged; the
// flag silences only the message. The replay becomes the newest one whether or not it was stored,
// so it can still be shared.
void AppSession::game_finished(Replay&& replay) {
    // Said once: a folder that cannot take one game takes none of the next.
    if (!replays_->keep(encode_replay(replay)) && !told_unkept_) {
        told_unkept_ = true;
        const std::string why = replays_->problem();
        engine_->log().line("replay: " + (why.empty() ? std::string("could not keep the game's replay") : why));
    }
    last_replay_ = std::move(replay);
}

// The feed goes before the replay it reads, and the recorder before the replay store that its
// callback uses. live_engine_ is cleared last because the store outlives the engine: anything it
// logs while being destroyed then lands in early_lines_.
AppSession::~AppSession() {
    watch_.reset();
    sharer_.reset();
    feed_.reset();
    recorder_.reset();
    ads_.reset();
    games_.reset();
    engine_.reset();
    live_engine_ = nullptr;
}

}  // namespace lb
