// How a shell shares the game that has just finished (the results screen's share button, through
// the app session, services/replay_host.h).
//
// FileReplaySharer is the desktop's and the headless shell's: the replay becomes a file in the
// "shared" folder beside the preferences, named by the day, the time and the score
// ("loadingbay-20261224-0915-69980.lbr"), written whole under a temporary name and renamed into
// place. With a board set it is also sent to the board (POST /v1/replays), which plays it and
// answers with a short code; with the game's page known the link "<page>#r=CODE" is the result.
// The link, or else the file's path, goes to the clipboard when the shell has one. Answers come
// on the main loop (the transport is polled once a frame); the result is handed over there.
#pragma once
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/board_client.h"
#include "app/http_transport.h"
#include "engine/life_token.h"
#include "replay/replay.h"
#include "services/replay_host.h"

namespace lb {

class Engine;

class ReplaySharer {
public:
    virtual ~ReplaySharer() = default;
    // `bytes` is `replay`'s byte form. `done` runs on the main loop, never inside the call.
    virtual void share(const std::vector<uint8_t>& bytes, const Replay& replay, ReplayHost::Shared done) = 0;
};

struct FileShareSettings {
    std::string folder;                              // empty: no file (the preferences are in memory)
    std::unique_ptr<Transport> board;                // the board's; null: no short code
    std::string page;                                // the page that plays "#r=CODE"; empty: no link
    std::function<bool(const std::string&)> copy{};  // the clipboard; unset: none
    std::function<std::time_t()> now{};              // unset: the system's clock
};

// "loadingbay-YYYYMMDD-HHMM-SCORE.lbr", in local time.
std::string shared_file_name(const Replay& replay, std::time_t when);
// The folder beside a preference file ("DIR/prefs.txt" -> "DIR/shared").
std::string shared_folder_beside(const std::string& prefs_path);

class FileReplaySharer final : public ReplaySharer {
public:
    FileReplaySharer(Engine& engine, FileShareSettings settings);
    ~FileReplaySharer() override;
    void share(const std::vector<uint8_t>& bytes, const Replay& replay, ReplayHost::Shared done) override;

private:
    std::string write_file(const std::vector<uint8_t>& bytes, const Replay& replay, std::string& why);
    void finish(ShareResult result, ReplayHost::Shared done);
    void each_frame();
    void post(std::function<void()> fn);

    Engine& engine_;
    FileShareSettings settings_;
    std::unique_ptr<BoardClient> board_;
    LifeToken life_;  // last: the first to go
};

}  // namespace lb
