// A replay watched inside the player's app: a second app of its own (a fresh engine over a
// memory store, the on-device clients over that store, no recorder), fed the replay's frames one
// a shell frame, drawn fitted into the shell's screen, with a bar that says it is a replay and a
// close button. Once the frames are played the watched app goes on without input, so its results
// show; nothing the watched game does reaches the player's store, best, coins, items, kept
// replays or board.
//
// The session owns it (app/app_session.h) while the player watches: the shell's touches and back
// key reach only the close button and the back key here, never the watched game, whose input is
// the replay's alone. The back key or a lift on the close button ends it.
#pragma once
#include <memory>

#include "engine/draw_list.h"
#include "engine/engine.h"
#include "replay/replay.h"
#include "replay/replay_player.h"

namespace lb {

class OnDeviceGameServices;
class HouseAdClient;

class ReplayWatch {
public:
    // `replay` must be one this build plays (replay_rules_mismatch empty). The game shows in the
    // language it was played in; the bar speaks the watching player's (`korean`).
    ReplayWatch(Replay replay, bool korean);
    ~ReplayWatch();
    ReplayWatch(const ReplayWatch&) = delete;
    ReplayWatch& operator=(const ReplayWatch&) = delete;

    // One shell frame; `shown_w` x `shown_h` is the shell's screen, where the touches are.
    void step(const InputFrame& shell, double real_seconds, int shown_w, int shown_h);
    bool closed() const { return closed_; }
    bool played_through() const { return feed_->done(); }
    Engine& engine() { return *engine_; }
    // The watched app's picture, fitted to the shell's screen.
    void build_draw_list(DrawList& out, int shown_w, int shown_h) const;

private:
    void add_bar();
    bool close_tapped(const InputFrame& shell, int shown_w, int shown_h) const;

    Replay replay_;
    MemoryPreferenceStore prefs_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<OnDeviceGameServices> games_;
    std::unique_ptr<HouseAdClient> ads_;
    std::unique_ptr<ReplayFeed> feed_;
    bool korean_ = false;
    bool closed_ = false;
};

}  // namespace lb
