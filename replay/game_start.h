// The moment a game begins, as a replay keeps it: the recorder reads it off the running app
// when the play scene is about to load, and a playback puts a fresh app into the same state
// before loading the play scene itself.
#pragma once
#include "engine/engine.h"
#include "replay/replay.h"

namespace lb {

inline constexpr const char* kPlayScene = "GameScene";

// Reads the start off the app: the gameplay generator's state (the replay's seed) and the rest.
ReplayStart begin_recorded_game(Engine& engine, int time_base);

// For an app fresh from install_game: its title frame, then the start's values, then the play
// scene. Afterwards the engine is where the recorded app stood at the first recorded frame, but
// for the language: a replay records play, and the app speaks its viewer's language (the one
// its engine was made with), whatever the recording device spoke.
void begin_replayed_game(Engine& engine, const ReplayStart& start);

// The engine's setup for a replay's app: its screen, in the viewer's language.
EngineDesc replay_engine_desc(const ReplayStart& start, PreferenceStore* prefs, bool korean);

}  // namespace lb
