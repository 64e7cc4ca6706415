/*
 * Reads the state a game starts from off a running engine, and puts that state into a fresh one.
 * begin_recorded_game() fills a ReplayStart; for playback, replay_engine_desc() gives the seed and
 * screen the engine is made with, and begin_replayed_game() then sets the rest and loads the play
 * scene. A field added to one side needs its counterpart on the other, or the playback drifts from
 * the recorded game.
 */
#include "replay/game_start.h"

#include "data/shared_values.h"
#include "gameplay/rules_version.h"
#include "shop/box_manager.h"

namespace lb {

namespace {
const char* kBestScoreKey = "HighScore";

BoxManager* box_manager(Engine& engine) {
    auto* o = engine.scene().find("BoxManager");
    return o ? o->get<BoxManager>() : nullptr;
}
}  // namespace

ReplayStart begin_recorded_game(Engine& engine, int time_base) {
    const uint64_t seed = engine.random().state();  // recording draws nothing: the game is as unrecorded

    auto& vals = shared(engine);
    const Time& t = engine.time();
    ReplayStart s;
    s.rules_version = kRulesVersion;
    s.seed = seed;
    s.time_base = time_base;
    s.screen_w = engine.screen_w();
    s.screen_h = engine.screen_h();
    s.korean = vals.saved.korean();
    s.sound_on = vals.saved.TotalSoundControl == 1;
    // A daily game uses no items (services/daily_game.h): none is in its start.
    const bool items = vals.daily.day == 0;
    s.truck_slow = items && vals.shop.TruckSlow;
    s.fever_more = items && vals.shop.FeverMore;
    s.clear_bomb = items && vals.shop.ClearBomb;
    s.coins = vals.saved.TotalCoin;
    s.best_before = engine.prefs().get_int(kBestScoreKey, 0);
    // Without a BoxManager in the scene the costume stays at its default, 0.
    if (auto* bm = box_manager(engine)) s.costume = bm->safe_costume();
    s.clock = t.clock;
    s.unscaled_clock = t.unscaled_clock;
    s.time_scale = t.time_scale;
    s.frame = t.frame;
    return s;
}

EngineDesc replay_engine_desc(const ReplayStart& start, PreferenceStore* prefs, bool korean) {
    return EngineDesc{.seed = start.seed,
                      .screen_w = start.screen_w,
                      .screen_h = start.screen_h,
                      .prefs = prefs,
                      .system_language = korean ? "Korean" : "English",
                      .worker_threads = false};  // a verifier runs many at once and makes no sound
}

// Overwrites the best score in the engine's preference store, so that store should be one the
// playback may change.
void begin_replayed_game(Engine& engine, const ReplayStart& s) {
    engine.step({}, 1.0 / 60);  // the title's first frame: the kept objects start
    auto& vals = shared(engine);
    vals.saved.TotalSoundControl = s.sound_on ? 1 : 0;
    vals.saved.TotalCoin = s.coins;
    vals.shop.TruckSlow = s.truck_slow;
    vals.shop.FeverMore = s.fever_more;
    vals.shop.ClearBomb = s.clear_bomb;
    engine.prefs().set_int(kBestScoreKey, s.best_before);
    if (auto* bm = box_manager(engine)) bm->SelectedBox = s.costume;
    // The title frame above moved the clock and the frame number, so they are set only after it.
    Time& t = engine.time();
    t.clock = s.clock;
    t.unscaled_clock = s.unscaled_clock;
    t.time_scale = s.time_scale;
    t.frame = s.frame;
    // Set last before the load: draws made during the title frame are undone, and the play scene
    // starts from the recorded state.
    engine.random().set_state(s.seed);
    engine.load_scene_now(kPlayScene);
}

}  // namespace lb
