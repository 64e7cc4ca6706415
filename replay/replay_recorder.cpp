/*
 * Builds a replay while the game runs, from the scene-loading callback that starts it to the step
 * in which the game is over. Calls go in frame order: resized and sent_away gather in between_,
 * before_step folds them with the input into a record, and after_step looks for the end and hands
 * the replay over.
 */
#include "replay/replay_recorder.h"

#include <limits>

#include "data/shared_values.h"
#include "gameplay/game_play_manager.h"
#include "replay/game_start.h"

namespace lb {

ReplayRecorder::ReplayRecorder(Engine& engine, int time_base, Finished on_finished)
    : engine_(engine), time_base_(time_base), on_finished_(std::move(on_finished)) {
    // The callback keeps this, so the recorder must stay at its address while the engine can load
    // scenes.
    engine_.on_scene_loading([this](const std::string& name) {
        recording_ = false;
        if (name == kPlayScene) begin();
    });
}

void ReplayRecorder::begin() {
    replay_ = {};
    replay_.start = begin_recorded_game(engine_, time_base_);
    between_ = {};
    game_manager_ = {};
    recording_ = true;
}

void ReplayRecorder::resized(int w, int h) {
    between_.resized = true;
    between_.new_w = w;
    between_.new_h = h;
}

void ReplayRecorder::sent_away() { between_.sent_away = true; }

void ReplayRecorder::before_step(const ReplayFrame& input, uint32_t time_units) {
    if (!recording_) return;
    ReplayFrame f = between_;
    between_ = {};
    f.time_units = time_units;
    f.back = input.back;
    f.touches = input.touches;
    const bool plain = !f.back && f.touches.empty() && !f.resized && !f.sent_away;
    auto& frames = replay_.frames;
    if (plain && !frames.empty()) {
        ReplayFrame& last = frames.back();
        // Equal plain frames share a record: three of 16 units become one with count 3. The first
        // may carry a resize, which still applies once.
        if (!last.back && last.touches.empty() && last.time_units == time_units &&
            last.count < std::numeric_limits<uint32_t>::max()) {
            ++last.count;
            return;
        }
    }
    frames.push_back(std::move(f));
}

void ReplayRecorder::after_step() {
    if (!recording_) return;
    if (!game_manager_) {
        if (auto* o = engine_.scene().find("GameManager")) game_manager_ = ObjRef(o);
    }
    auto* obj = game_manager_.get();
    auto* gm = obj ? obj->get<GamePlayManager>() : nullptr;
    if (!gm || !gm->gameover) return;
    recording_ = false;
    replay_.final_score = shared(engine_).play.score;
    if (on_finished_) on_finished_(std::move(replay_));
    replay_ = {};
}

}  // namespace lb
