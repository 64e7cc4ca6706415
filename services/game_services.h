// The game-services client the game talks to: sign-in, score reports, the leaderboard screen,
// and the board read back (entries and the players' profiles).
//
// The shell chooses the implementation at start-up (the on-device client by default, a network
// client when a server is set) and hands it to the app session; the game reaches it through
// game_services(engine) and never creates one. Every completion callback runs on the main loop,
// at the start of a later frame, never inside the call that asked for it: a caller may change
// its own state after the call and still see the callback after. Callers capture handles, not
// raw pointers, so a callback that arrives after its caller's scene is gone does nothing.
//
// A report that cannot be delivered at once is kept by the client (see score_outbox.h) and
// delivered later, also after a restart; the game never retries by itself.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lb {

class Engine;

struct LeaderboardEntry {
    std::string user_id;
    int64_t rank = 0;   // 1 is the best
    int64_t value = 0;  // the score
    int32_t date = 0;   // the day the score was made, yyyymmdd; 0 when the board keeps none
};

struct UserProfile {
    std::string id;
    std::string user_name;
};

enum class ScoreStart { Top, PlayerCentered };
enum class ScoreCollection { Public, Social };
enum class ScoreTimeSpan { AllTime, Weekly, Daily };

struct ScoreQuery {
    std::string leaderboard_id;
    ScoreStart start = ScoreStart::Top;
    int rows = 10;
    ScoreCollection collection = ScoreCollection::Public;
    ScoreTimeSpan span = ScoreTimeSpan::AllTime;
};

// The seed of a day's daily challenge as the client has it (services/daily_game.h). A board
// that serves the days' seeds keeps each day's secret until the day begins; a client without
// one plays the day's public seed (services/daily_challenge.h).
struct DailySeed {
    enum class State {
        Public,       // no board serves seeds (the on-device client): the public seed, as ever
        Waiting,      // asked for and on its way
        Served,       // `seed` is the board's seed of the day
        Unavailable,  // the board could not give it (offline, away): the public seed, this device's board only
    };
    State state = State::Public;
    uint64_t seed = 0;  // when Served
};

class GameServicesClient {
public:
    using Done = std::function<void(bool ok)>;
    using ScoresLoaded = std::function<void(std::vector<LeaderboardEntry>)>;
    using ProfilesLoaded = std::function<void(std::vector<UserProfile>)>;

    virtual ~GameServicesClient() = default;

    // The client's own diagnostic lines in the app's log.
    virtual void set_debug_log(bool on) = 0;
    // Makes the calls below work for the rest of the run; calling it again does no harm.
    virtual void activate() = 0;

    // Signs the local player in; `done(true)` once the profile below can be read.
    virtual void sign_in(Done done) = 0;
    virtual bool signed_in() const = 0;
    virtual std::string local_player_id() const = 0;
    virtual std::string local_player_name() const = 0;
    // A new display name for the local player (a name the client refuses reports false).
    virtual void set_local_player_name(const std::string& name, Done done) = 0;

    // Reports a score to a board. `done(true)` when it was delivered, `done(false)` when it was
    // refused or could only be queued for later.
    virtual void report_score(int64_t score, const std::string& leaderboard_id, Done done) = 0;
    // The client's leaderboard screen over the game.
    virtual void show_leaderboard(const std::string& leaderboard_id) = 0;
    virtual void load_scores(const ScoreQuery& query, ScoresLoaded done) = 0;
    virtual void load_users(const std::vector<std::string>& ids, ProfilesLoaded done) = 0;

    // The replay behind a row of the board, for the player to watch: whether there is one to
    // ask for (a row without one shows no way to watch it), and the replay's bytes, or nothing
    // when it could not be had after all. A client that keeps no replays says there is none.
    using ReplayLoaded = std::function<void(std::optional<std::vector<uint8_t>>)>;
    virtual bool has_replay(const std::string& leaderboard_id, const LeaderboardEntry& row) const { return false; }
    virtual void load_replay(const std::string& leaderboard_id, const LeaderboardEntry& row, ReplayLoaded done) {}

    // Asks the board for a day's seed unless it is had or on its way (again after a failure);
    // daily_seed tells how it stands. A client whose board serves no seeds does nothing.
    virtual void fetch_daily_seed(int32_t day) {}
    virtual DailySeed daily_seed(int32_t day) const { return {}; }
};

// The app's client, as the shell handed it to the session.
GameServicesClient& game_services(Engine& engine);

}  // namespace lb
