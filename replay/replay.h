// A replay: everything the game needs to play one game again, exactly. It is what the device
// keeps of its last games, what a player shares, and what the leaderboard server plays back
// to check a score.
//
// A game is one stay in the play scene, from its load to game over. The start says what the
// game began with (the seed: the state of the gameplay generator at the play scene's load, so
// that recording changes no draw; the clock, since the truck
// measures its drive on it; the items bought for it; the screen, since touches are in pixels);
// the frames say what each frame got: its frame time and the touches and back key the engine
// saw, plus a change of screen size or the app being sent away between frames.
//
// The byte form is small, versioned and checksummed (see replay_codec.cpp). Decoding trusts nothing: every
// count and size is bounded before anything is kept, so a hostile replay costs at most its
// limits.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input.h"

namespace lb {

// Positions are kept in eighths of a pixel.
inline constexpr int kReplayPositionScale = 8;

struct ReplayStart {
    int rules_version = 0;
    uint64_t seed = 0;   // the gameplay generator's state (Random::state)
    int time_base = 60;  // frame time units per second
    int screen_w = 1080, screen_h = 1920;
    bool korean = false;
    bool sound_on = true;
    bool truck_slow = false, fever_more = false, clear_bomb = false;  // items bought for it
    int32_t coins = 0;                                                // the balance at the start
    int32_t best_before = 0;                                          // the device's best score at the start
    int costume = 0;                                                  // the selected box costume
    double clock = 0, unscaled_clock = 0;
    float time_scale = 1;
    int64_t frame = 0;
};

struct ReplayTouch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    int32_t x = 0, y = 0;  // eighths of a pixel
};

// One frame, or a run of `count` alike frames with no input (most of a game is those).
struct ReplayFrame {
    uint32_t time_units = 0;  // frame time, in 1/time_base s
    uint32_t count = 1;
    bool back = false;
    std::vector<ReplayTouch> touches;
    bool resized = false;  // the screen became new_w x new_h before this frame
    int new_w = 0, new_h = 0;
    bool sent_away = false;  // the app went to the background before this frame
};

struct Replay {
    ReplayStart start;
    std::vector<ReplayFrame> frames;  // runs and input frames, in order
    int32_t final_score = 0;          // what the recording device saw; a verifier plays it out itself

    uint64_t frame_count() const;
    double game_seconds() const;  // unscaled, as the engine clamps each frame
};

struct ReplayLimits {
    size_t max_bytes = 512 * 1024;
    size_t max_frames = 60 * 60 * 240;  // an hour at 240 frames a second
    double max_seconds = 60 * 60;       // of unscaled game time
    size_t max_touches = 10;            // in one frame
};

std::vector<uint8_t> encode_replay(const Replay& replay);
// False with a one-line reason when the bytes are not a whole, well-formed replay within limits.
bool decode_replay(const uint8_t* data, size_t size, Replay& out, std::string& error, const ReplayLimits& limits = {});
inline bool decode_replay(const std::vector<uint8_t>& bytes, Replay& out, std::string& error,
                          const ReplayLimits& limits = {}) {
    return decode_replay(bytes.data(), bytes.size(), out, error, limits);
}

// The engine's input for a recorded frame, and the recorded form of an input frame.
InputFrame input_of(const ReplayFrame& frame);
std::vector<ReplayTouch> recorded_touches(const InputFrame& input);
// A position as a replay keeps it (eighths of a pixel), and back.
int32_t to_replay_units(float pixels);
float from_replay_units(int32_t units);

}  // namespace lb
