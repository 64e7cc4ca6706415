// What the shell does with replays for the game: shares the game that has just finished (a file
// beside the preferences, a link to the page, a short link from the board), and plays a replay
// over the game for the player to watch (a leaderboard row's game).
//
// The app session is the host (app/app_session.h): it holds the finished games' replays and
// can run a second app beside the player's. The game reaches it through replay_host(engine),
// which is null where no shell is (tests of the scenes alone, the server's verifier). Every
// completion callback runs on the main loop, never inside the call that asked for it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lb {

class Engine;

struct ShareResult {
    enum class Kind {
        File,    // written as a file (`where` its path)
        Link,    // a link to the page that plays it (`where`); a file may have been written too
        Failed,  // nothing shared (`why`)
    } kind = Kind::Failed;
    std::string where;
    std::string file;     // the file written, when one was
    std::string code;     // the board's short code, when it took the replay
    bool copied = false;  // `where` went to the clipboard, or to the system's share sheet:
    bool sheet = false;   // the share sheet took it (the browser's navigator.share)
    std::string why;
};

struct WatchAnswer {
    enum class State { Watching, OtherRules, Unreadable } state = State::Unreadable;
    int recorded_rules = 0, our_rules = 0;  // OtherRules: the replay's and this build's
    std::string why;                        // Unreadable
};

class ReplayHost {
public:
    using Shared = std::function<void(ShareResult)>;
    virtual ~ReplayHost() = default;
    // Shares the newest game that finished in this app.
    virtual void share_last_game(Shared done) = 0;
    // Starts watching a replay (its byte form) in place of the game until the player leaves it;
    // the game behind stands still, exactly as it is, until then.
    virtual WatchAnswer watch(const std::vector<uint8_t>& replay) = 0;
    virtual bool watching() const = 0;
};

// The shell's host, or null.
ReplayHost* replay_host(Engine& engine);

// What the player is told, in their language, of a replay that watch() did not play (empty
// while it plays): a game of other rules says both versions.
std::string watch_refusal(Engine& engine, const WatchAnswer& answer);

}  // namespace lb
