// The on-device game-services client, the default: it needs no account and no network.
//
// Signing in loads the local player's profile from the preference store, or makes one the
// first time (a random id that never changes, and a name from services/player_names.h that the
// player can change on the leaderboard screen). Reports go into the outbox first and are then
// delivered to the on-device leaderboard (services/device_leaderboard.h) in the same write; a
// report made before sign-in waits in the outbox until a sign-in delivers it. The leaderboard
// screen is the game's own (services/leaderboard_screen.h).
//
// Every callback is posted to the engine's main queue. Owned by the app session, which destroys
// it before the engine; used from the main loop only.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>

#include "engine/life_token.h"
#include "engine/random.h"
#include "services/device_leaderboard.h"
#include "services/game_services.h"
#include "services/score_outbox.h"

namespace lb {

class Engine;

struct OnDeviceServicesSettings {
    std::string language = "English";  // the language of a new player's name
    uint64_t id_seed = 0;              // the draws of the id and names; 0: fresh from the system
    bool refuse_sign_in = false;       // sign-in fails (tests; a player who stays signed out)
    std::function<int32_t()> today{};  // the day, yyyymmdd; unset: the local calendar day
    // The device's kept replays (newest first), for the rows of the local player whose score one
    // of them reached; unset: none.
    std::function<std::vector<std::vector<uint8_t>>()> kept_replays{};
    // A kept replay's final score, or nothing when it cannot be read (the shell decodes).
    std::function<std::optional<int64_t>(const std::vector<uint8_t>&)> replay_score{};
};

// Today in the local calendar, yyyymmdd.
int32_t local_day();

class OnDeviceGameServices final : public GameServicesClient {
public:
    OnDeviceGameServices(Engine& engine, OnDeviceServicesSettings settings = {});
    ~OnDeviceGameServices() override;

    void set_debug_log(bool on) override { debug_ = on; }
    void activate() override;
    void sign_in(Done done) override;
    bool signed_in() const override { return signed_in_; }
    std::string local_player_id() const override { return id_; }
    std::string local_player_name() const override { return name_; }
    void set_local_player_name(const std::string& name, Done done) override;
    void report_score(int64_t score, const std::string& leaderboard_id, Done done) override;
    void show_leaderboard(const std::string& leaderboard_id) override;
    void load_scores(const ScoreQuery& query, ScoresLoaded done) override;
    void load_users(const std::vector<std::string>& ids, ProfilesLoaded done) override;
    bool has_replay(const std::string& leaderboard_id, const LeaderboardEntry& row) const override;
    void load_replay(const std::string& leaderboard_id, const LeaderboardEntry& row, ReplayLoaded done) override;

    const ScoreOutbox& outbox() const { return outbox_; }

private:
    void post(std::function<void()> fn);
    void debug(const std::string& line);
    // Delivers every pending report to the board; returns the seqs delivered.
    std::vector<int32_t> deliver_pending();
    void report_event(int64_t score, const std::string& board, const char* outcome);

    Engine& engine_;
    OnDeviceServicesSettings settings_;
    ScoreOutbox outbox_;
    DeviceLeaderboard board_;
    Random draws_;
    bool debug_ = false, active_ = false, signed_in_ = false;
    std::string id_, name_;
    std::map<int64_t, std::vector<uint8_t>> kept_;  // the kept replays by score, read at each board load
    // Callbacks still queued check this, so none runs after the client is gone.
    LifeToken life_;  // last: the first to go
};

}  // namespace lb
