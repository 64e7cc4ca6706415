// The game-services client for an online leaderboard (server/, `--server ADDRESS`): the same
// calls as the on-device client, answered by the server over a transport (app/http_transport.h).
//
// Signing in registers an anonymous player once (again later, with the reports' back-off, when
// the server could not be reached) and keeps its id and token in the preference store (the token is the player's key to
// their own row: it goes only to the server, never to the log). A report goes into the outbox first, with the replay of
// the game that made the score found among the device's kept replays, and is sent from there: offline, a server that is
// down or busy (5xx, 429) keep it queued and try again after 2, 4, 8 ... s (at most 5 minutes); a refusal (4xx: the
// replay does not reach the score) drops it and logs why. A score with no kept replay behind it cannot be verified and
// is dropped with a log line. A waiting report's replay is kept past the newest kept games until the report goes.
//
// Boards: a daily challenge's board (services/daily_challenge.h, the configured id + "-daily-"
// + the day) is the server's "daily-" + the day, and its report carries the replay of that
// day's game, played with the seed the server gave for the day (fetch_daily_seed; the seeds
// given are kept in the preference store, for the reports still waiting after a restart). A
// daily played without it (the server could not be reached) is played with the day's public
// seed, which the server's day board refuses: its score goes to this device's board
// (services/device_leaderboard.h) and never to the server, and a day's board that cannot be
// read from the server shows this device's rows of it. Every other id is the server's
// all-time board.
//
// The transport's answers are taken once a frame, on the main loop; every callback runs there.
// Owned by the app session, which destroys it before the engine.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/board_client.h"
#include "engine/life_token.h"
#include "replay/replay_store.h"
#include "services/device_leaderboard.h"
#include "services/game_services.h"
#include "services/score_outbox.h"

namespace lb {

class Engine;
struct Replay;

class NetworkGameServices final : public GameServicesClient {
public:
    // `replays`: the device's kept replays (not owned; outlives the client).
    NetworkGameServices(Engine& engine, std::unique_ptr<Transport> transport, ReplayStore* replays);
    ~NetworkGameServices() override;

    void set_debug_log(bool on) override { debug_ = on; }
    void activate() override;
    void sign_in(Done done) override;
    bool signed_in() const override { return !who_.id.empty(); }
    std::string local_player_id() const override { return who_.id; }
    // The name set on this device, or the one the board shows for a player who set none.
    std::string local_player_name() const override {
        return name_.empty() && signed_in() ? "Player " + who_.id.substr(0, 6) : name_;
    }
    void set_local_player_name(const std::string& name, Done done) override;
    void report_score(int64_t score, const std::string& leaderboard_id, Done done) override;
    void show_leaderboard(const std::string& leaderboard_id) override;
    void load_scores(const ScoreQuery& query, ScoresLoaded done) override;
    void load_users(const std::vector<std::string>& ids, ProfilesLoaded done) override;
    // Every row of the board has its replay on the server (GET /v1/players/ID/replay).
    bool has_replay(const std::string& leaderboard_id, const LeaderboardEntry& row) const override;
    void load_replay(const std::string& leaderboard_id, const LeaderboardEntry& row, ReplayLoaded done) override;
    void fetch_daily_seed(int32_t day) override;
    DailySeed daily_seed(int32_t day) const override;

    const ScoreOutbox& outbox() const { return outbox_; }

private:
    void name_if_nameless();
    void register_now(Done done);
    void each_frame();
    void send_due();
    void finished(int32_t seq, const BoardCall& call);
    // The kept replay of a game that ended with `score`; on a day's board, that day's game.
    std::optional<std::vector<uint8_t>> replay_of(int64_t score, const std::string& leaderboard_id) const;
    // Whether `game` is the one that made `score` (on a day's board: that day's game, with the
    // seed the server gave for it).
    bool made(int64_t score, const std::string& leaderboard_id, const Replay& game) const;
    void keep_served_seed(int32_t day, uint64_t seed);
    // A daily game played without the server's seed: its score goes on this device's board.
    void keep_on_device(int64_t score, const std::string& leaderboard_id, int32_t day, Done done);
    // The player of this device's board rows: the board's id, or one of the device's own before
    // the first sign-in.
    std::string device_player() const { return who_.id.empty() ? std::string("this-device") : who_.id; }
    void post(std::function<void()> fn);
    void log(const std::string& line);

    Engine& engine_;
    std::unique_ptr<Transport> transport_;
    BoardClient board_;
    ReplayStore* replays_;
    ScoreOutbox outbox_;
    bool debug_ = false, active_ = false, registering_ = false;
    BoardCredentials who_;
    std::string name_;
    double next_register_ = 0;  // after a failed registration, when to try again
    int failed_registrations_ = 0;
    std::set<int32_t> in_flight_;
    std::map<int32_t, double> next_try_;        // unscaled clock of a queued report's next try
    std::map<int32_t, Done> waiting_;           // report callbacks waiting for their first answer
    std::map<std::string, std::string> names_;  // of the rows read last
    std::map<int32_t, DailySeed> daily_;        // the days' seeds asked for (and the ones kept)
    DeviceLeaderboard device_board_;
    LifeToken life_;  // last: the first to go
};

}  // namespace lb
