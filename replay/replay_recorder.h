// Records every game the app plays. The app session owns one and feeds it every frame it hands
// to the engine, so the desktop window, the browser page and the headless shell all record
// the same way.
//
// A game's recording begins when the play scene is about to load (its start is read then, and
// the game gets a gameplay seed of its own) and ends in the frame in which the game is over:
// the score is final there. Leaving the play scene before that (quitting, a new game from the
// settings panel) drops the recording: an unfinished game has no score to show for it.
#pragma once
#include <functional>

#include "engine/engine.h"
#include "replay/replay.h"

namespace lb {

class ReplayRecorder {
public:
    using Finished = std::function<void(Replay&&)>;
    // Frame times are recorded in 1/time_base s.
    ReplayRecorder(Engine& engine, int time_base, Finished on_finished);

    // Around every Engine::step: the frame's input as the replay keeps it (back key and
    // touches) and its time in units.
    void before_step(const ReplayFrame& input, uint32_t time_units);
    void after_step();
    // Between frames.
    void resized(int w, int h);
    void sent_away();

    bool recording() const { return recording_; }

private:
    void begin();

    Engine& engine_;
    int time_base_;
    Finished on_finished_;
    bool recording_ = false;
    Replay replay_;
    ReplayFrame between_;  // a resize or a departure waiting for the next frame
    ObjRef game_manager_;
};

}  // namespace lb
