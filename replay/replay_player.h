// Plays a replay back. ReplayFeed hands a replay's frames to an engine one at a time, for a
// shell that shows the game as it goes (the window, the headless shell, the browser page);
// verify_replay plays a whole replay on a fresh app without drawing or sound and says how the
// game ended, for the leaderboard server and for tests.
#pragma once
#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "replay/replay.h"
#include "services/house_ad_client.h"
#include "services/on_device_game_services.h"

namespace lb {

// Empty when this build plays the replay's rules, else the reason it does not.
std::string replay_rules_mismatch(const ReplayStart& start);

class ReplayFeed {
public:
    explicit ReplayFeed(const Replay& replay) : replay_(replay) {}
    // Puts the engine, fresh from install_game, at the game's start (see game_start.h).
    void begin(Engine& engine);
    // Steps the engine through the next recorded frame; false when none is left.
    bool step(Engine& engine);
    bool done() const { return record_ >= replay_.frames.size(); }
    uint64_t frames_played() const { return played_; }

private:
    const Replay& replay_;
    size_t record_ = 0;
    uint32_t in_record_ = 0;
    uint64_t played_ = 0;
};

// A fresh app to play a replay on, as a player's device has it: a memory store of its own, the
// engine for the replay's screen and time in the given language, the on-device clients over
// that store, and the game installed; nothing recorded, no log or event lines kept. Members go
// in reverse order, so the clients go before the engine and the engine before the store.
class ReplayApp {
public:
    ReplayApp(const ReplayStart& start, bool korean, bool audible);
    Engine& engine() { return engine_; }

private:
    MemoryPreferenceStore prefs_;
    Engine engine_;
    OnDeviceGameServices games_;
    HouseAdClient ads_;
};

struct ReplayVerdict {
    bool ok = false;          // the game ended, within the replay's frames
    std::string error;        // why not
    int32_t score = 0;        // the score it ended with
    int32_t coins = 0;        // the coins it collected
    uint64_t frames = 0;      // frames played
    double game_seconds = 0;  // unscaled
};

// Plays the game to its end (game over), or through every frame when it never ends.
ReplayVerdict verify_replay(const Replay& replay);

}  // namespace lb
