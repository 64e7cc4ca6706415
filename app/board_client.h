// The game's side of the online leaderboard (server/http_api.h): register an anonymous
// player, name them, send a score with its replay, read the top rows and the rows around a
// player, fetch the replay behind a row, share a replay under a short code and fetch it back,
// and fetch a day's seed of the daily challenge. Every answer comes back
// through the transport's poll(), on the main loop.
//
// Each call ends in one of three outcomes, which is what a sender's outbox acts on:
//   Done     the server did it (a queued score counts: a worker verifies it later);
//   Refused  the server will never do it (a 4xx: a replay that does not reach its score, a
//            bad name, a lost token): drop it and log `error`;
//   Retry    no answer, a 5xx or 429: keep it and try again after retry_delay(attempts).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/http_transport.h"

namespace lb {

struct BoardCredentials {
    std::string id, token;
};

struct BoardRowView {
    int64_t rank = 0;
    std::string id, name;
    int64_t score = 0;
    int32_t day = 0;  // the UTC day (yyyymmdd) the best was set; 0 when the server does not know it
};

struct BoardCall {
    enum Outcome { Done, Refused, Retry } outcome = Retry;
    int status = 0;
    std::string error;  // the server's reason, or why there was no answer
};

// Seconds to wait before the next try after `failed` failed ones: 2, 4, 8 ... up to 5 minutes.
double retry_delay(int failed);

class BoardClient {
public:
    explicit BoardClient(Transport& transport) : transport_(transport) {}

    void register_player(std::function<void(BoardCall, BoardCredentials)> done);
    void set_name(const BoardCredentials& who, const std::string& name, std::function<void(BoardCall)> done);
    // `board`: the server's name of the board (server/board_service.h); empty for the
    // all-time board, which the requests then leave unnamed, as before there were others.
    void submit(const BoardCredentials& who, int64_t score, const std::vector<uint8_t>& replay,
                const std::string& board, std::function<void(BoardCall)> done);
    void top(int rows, const std::string& board, std::function<void(BoardCall, std::vector<BoardRowView>)> done);
    void around(const std::string& id, int each_side, const std::string& board,
                std::function<void(BoardCall, std::vector<BoardRowView>)> done);
    using ReplayDone = std::function<void(BoardCall, std::vector<uint8_t>)>;
    // The replay behind a player's best on the board.
    void player_replay(const std::string& id, const std::string& board, ReplayDone done);
    // Shares a replay: the board plays it and keeps it under a short code (done's text).
    void share_replay(const std::vector<uint8_t>& replay, std::function<void(BoardCall, std::string)> done);
    void shared_replay(const std::string& code, ReplayDone done);
    // The board's seed of a day's daily challenge (GET /v1/daily/yyyymmdd); a Done call always
    // carries one.
    void daily_seed(int32_t day, std::function<void(BoardCall, uint64_t)> done);

private:
    Transport& transport_;
};

}  // namespace lb
