// One running app as every shell starts it: the preference store, the engine, the service
// clients the shell chose, the game, and the recorder of its games.
//
// The shell (desktop, headless, a test or a benchmark) makes one AppSession, feeds it frame by
// frame through step() (and resized(), sent_away() between frames) and drops it at the end.
// That feed is the one place where input enters the game: the session rounds the frame time to
// its time base and the touches to eighths of a pixel, so that the game played is exactly the
// game its replay records, then hands the frame to the recorder and to the engine. The store is made first because the
// engine keeps a pointer to it; what the store logs while loading (a damaged file kept aside) goes into the engine's
// log like every other line, in order, once the engine exists. The clients need the engine and go before it; the engine
// goes before the store on the way out.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "services/ad_client.h"
#include "services/game_services.h"
#include "services/replay_host.h"
#include "data/service_clients.h"
#include "replay/replay_player.h"
#include "replay/replay_recorder.h"
#include "replay/replay_store.h"

#include "app/replay_sharer.h"
#include "app/replay_watch.h"

namespace lb {

// Every field has a default, so a designated initialiser may leave any of them out.
struct SessionDesc {
    uint64_t seed = 1;
    int screen_w = 1080, screen_h = 1920;
    std::string prefs_path{};  // the preference file; empty keeps the store in memory
    std::string language = "English";
    Log::Sink log_sink{};  // engine log lines, as they are written
    EventLog::Sink events_sink{};
    bool keep_lines = true;          // keep log and event lines in memory too (long runs say no)
    bool worker_threads = true;      // see EngineDesc
    bool audible = true;             // see EngineDesc
    bool hold_sound_worker = false;  // see EngineDesc
    // The store, when the shell brings its own (the browser's localStorage); it logs into the
    // given log. Unset: the file at prefs_path, or memory.
    std::function<std::unique_ptr<PreferenceStore>(Log&)> make_store{};
    // The service clients the shell chose (app/service_choice.h), made once the engine exists,
    // and the configuration values of the accounts. Both clients are required.
    ServiceSettings services{};
    std::function<std::unique_ptr<GameServicesClient>(Engine&)> make_game_services{};
    std::function<std::unique_ptr<AdClient>(Engine&)> make_ad_client{};
    // Frame time units a second: a fixed-rate shell gives its rate (each frame exactly one
    // unit), a shell on real time a millisecond.
    int time_base = 1000;
    bool record_games = true;  // false while the session plays a replay back
    // The UTC day of the daily challenge, yyyymmdd (tests); unset: the system clock.
    std::function<int32_t()> today{};
    // Where finished games' replays are kept; unset: the folder beside the preference file
    // (FileReplayStore::beside), or memory when the preferences are in memory.
    std::unique_ptr<ReplayStore> replays{};
    // How the shell shares a finished game (app/replay_sharer.h); unset: nothing can be shared.
    std::function<std::unique_ptr<ReplaySharer>(Engine&)> make_sharer{};
};

// The session is the game's replay host (services/replay_host.h): it shares the newest finished
// game through the shell's sharer and runs a watched replay (app/replay_watch.h) in place of
// the game, which stands still meanwhile: while watching, step() steps the watched app alone and
// build_draw_list() draws it.
class AppSession final : public ReplayHost {
public:
    explicit AppSession(SessionDesc desc);
    ~AppSession() override;
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;

    Engine& engine() { return *engine_; }

    void step(InputFrame input, double real_seconds);
    void resized(int w, int h);  // the screen's new size, before the next frame
    void sent_away();            // the app left the front (focus lost, page hidden)
    // The picture to show this frame: the game's, or the watched replay's fitted to the screen.
    void build_draw_list(DrawList& out) const;

    // Plays a replay instead of the shell's input: the next steps are its recorded frames, then
    // the shell's own again. Call before the first step, on a session with memory preferences
    // (a playback sets the recorded balance and best score) and the replay's language; the
    // shell checks the rules version first (replay_rules_mismatch).
    void play_back(Replay replay);
    bool playback_done() const { return feed_ && feed_->done(); }

    ReplayStore& replays() { return *replays_; }
    // The newest finished game's replay, if a game has finished in this session.
    const Replay* last_replay() const { return last_replay_ ? &*last_replay_ : nullptr; }

    void share_last_game(Shared done) override;
    WatchAnswer watch(const std::vector<uint8_t>& replay) override;
    bool watching() const override { return watch_ != nullptr; }
    ReplayWatch* watched() { return watch_.get(); }

private:
    void game_finished(Replay&& replay);

    Engine* live_engine_ = nullptr;
    std::vector<std::string> early_lines_;  // the store's, before the engine exists
    Log store_log_;
    std::unique_ptr<PreferenceStore> store_;
    std::unique_ptr<Engine> engine_;
    // After the engine, so they go first: nothing of theirs runs once they are gone.
    std::unique_ptr<GameServicesClient> games_;
    std::unique_ptr<AdClient> ads_;
    int time_base_;
    double owed_units_ = 0;  // frame time not yet handed out, in units
    std::unique_ptr<ReplayStore> replays_;
    std::unique_ptr<ReplayRecorder> recorder_;
    std::optional<Replay> last_replay_;
    std::unique_ptr<Replay> playing_;  // stays put while the feed reads it
    std::unique_ptr<ReplayFeed> feed_;
    std::unique_ptr<ReplaySharer> sharer_;
    std::unique_ptr<ReplayWatch> watch_;
    bool told_unkept_ = false;  // a game that could not be kept was logged
};

}  // namespace lb
