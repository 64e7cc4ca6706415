/*
 * Drives an engine from recorded input. Frames are stored as runs: one record holds an input and a
 * duration shared by count steps, and the feed tracks its record and its place inside it.
 * verify_replay refuses a different rules version, builds a silent app, calls begin before the
 * first step, then steps until game over, the last record or a change of scene.
 */
#include "replay/replay_player.h"

#include <utility>

#include "data/shared_values.h"
#include "frontend/app_paused.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/rules_version.h"
#include "replay/game_start.h"
#include "scenes/game_setup.h"
#include "services/house_ad_client.h"
#include "services/on_device_game_services.h"

namespace lb {

std::string replay_rules_mismatch(const ReplayStart& start) {
    if (start.rules_version == kRulesVersion) return {};
    return "the replay was recorded under game rules version " + std::to_string(start.rules_version) +
           "; this build plays version " + std::to_string(kRulesVersion);
}

void ReplayFeed::begin(Engine& engine) { begin_replayed_game(engine, replay_.start); }

bool ReplayFeed::step(Engine& engine) {
    if (done()) return false;
    const ReplayFrame& f = replay_.frames[record_];
    // A resize or departure belongs to the start of its record, so it is applied once: with count
    // 3, the first call applies it and all three calls step the engine.
    if (in_record_ == 0) {
        if (f.resized) engine.set_screen_size(f.new_w, f.new_h);
        if (f.sent_away) on_app_paused(engine);
    }
    engine.step(input_of(f), double(f.time_units) / double(replay_.start.time_base));
    ++played_;
    // Counting before comparing means a record with count 0 still plays one frame.
    if (++in_record_ >= f.count) {
        ++record_;
        in_record_ = 0;
    }
    return true;
}

namespace {
EngineDesc replay_app_desc(const ReplayStart& start, PreferenceStore* prefs, bool korean, bool audible) {
    EngineDesc desc = replay_engine_desc(start, prefs, korean);
    desc.audible = audible;
    return desc;
}
}  // namespace

ReplayApp::ReplayApp(const ReplayStart& start, bool korean, bool audible)
    : engine_(replay_app_desc(start, &prefs_, korean, audible)),
      games_(engine_, OnDeviceServicesSettings{.id_seed = 1}),
      ads_(engine_) {
    engine_.log().keep_lines(false);
    engine_.events().keep_lines(false);
    engine_.audio().set_recording(false);
    install_game(engine_, ServiceClients{.games = &games_, .ads = &ads_, .settings = {}});
}

ReplayVerdict verify_replay(const Replay& replay) {
    ReplayVerdict v;
    v.error = replay_rules_mismatch(replay.start);
    if (!v.error.empty()) return v;

    ReplayApp app(replay.start, replay.start.korean, false);  // the board plays it to check it, nobody listens
    Engine& engine = app.engine();
    ReplayFeed feed(replay);
    feed.begin(engine);
    // Read after begin, so game_seconds leaves out clock time from before the start.
    const double clock_at_start = engine.time().unscaled_clock;

    auto* gm_obj = engine.scene().find("GameManager");
    ObjRef gm_ref(gm_obj);
    // A missing object or component counts as not over.
    auto game_over = [&] {
        auto* o = gm_ref.get();
        auto* gm = o ? o->get<GamePlayManager>() : nullptr;
        return gm && gm->gameover;
    };
    // Game over is tested before each step, so frames recorded after the end are neither played
    // nor counted.
    while (!game_over() && feed.step(engine)) {
        if (engine.current_scene() != kPlayScene) break;  // left the game before its end
    }
    v.frames = feed.frames_played();
    v.game_seconds = engine.time().unscaled_clock - clock_at_start;
    v.score = shared(engine).play.score;
    v.coins = shared(engine).play.CoinGet;
    v.ok = game_over();
    if (!v.ok) v.error = "the replay ends before its game is over";
    return v;
}

}  // namespace lb
