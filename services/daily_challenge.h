// The daily challenge's fixed rules, shared by the game, its online client and the board
// server: which day it is (the UTC calendar day, so the day turns for every player at once),
// the seed of a day, and the names of a day's boards.
//
// Days are written yyyymmdd (20261224). The seed of a day is a fixed mix of that number (see
// daily_seed), integer arithmetic only, so every build (native, the browser's) and the server
// draw the same board from it. The gameplay generator starts a daily game reseeded with it:
// its state then is daily_generator_state(day), which is what a replay of that game records.
//
// Boards: on the game's side a day's board is the configured leaderboard id followed by
// "-daily-" and the day; the server names it "daily-" and the day, and its all-time board "all".
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace lb {

inline constexpr int32_t kFirstDay = 20000101, kLastDay = 29991231;

// A real calendar day within kFirstDay..kLastDay.
bool is_calendar_day(int32_t day);
// The UTC day of a moment given in seconds since 1970-01-01 00:00 UTC.
int32_t utc_day_of(int64_t unix_seconds);
// Today in UTC, by the system clock.
int32_t utc_today();
// The day before / after (a calendar day in, a calendar day out; kFirstDay stays put).
int32_t day_before(int32_t day);
int32_t day_after(int32_t day);

// The seed of a day's challenge: splitmix64's finaliser over day * 0x9E3779B97F4A7C15 +
// 0x4C6F616442617921. Stable for good: changing it changes every day's board.
uint64_t daily_seed(int32_t day);
// The gameplay generator's state once reseeded with daily_seed(day).
uint64_t daily_generator_state(int32_t day);

// "loadingbay.rankingboard-daily-20261224" for base "loadingbay.rankingboard".
std::string daily_board_id(const std::string& base, int32_t day);
// The day of a board named by daily_board_id, whatever its base; nothing for another board.
std::optional<int32_t> daily_board_day(const std::string& board_id);

// The server's board names.
inline constexpr const char* kAllTimeBoard = "all";
std::string daily_server_board(int32_t day);  // "daily-20261224"
// The day of a server board name; nothing for "all" or anything else.
std::optional<int32_t> daily_server_board_day(const std::string& board);

}  // namespace lb
