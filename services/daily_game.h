// The daily challenge in the running game: one board for everyone each UTC day. The title's
// daily button asks for it; the play scene then starts with the generator reseeded from the
// day (services/daily_challenge.h), so every player of the day gets the same boxes and trucks.
//
// Rules of a daily game:
// - Items bought in the shop are not used and not consumed: the game is the same for everyone,
//   and they stay for the next normal game.
// - It counts for the all-time best like any game (the same rules, never easier), and it has a
//   best of its own for its day ("DailyDay", "DailyBest"), written at game over with the
//   all-time best; beating it reports the score to the day's board.
// - With a board that serves the days' seeds (a server set), the game is started with the
//   board's seed of the day, fetched while the title shows (the daily button says while it is
//   on its way, and does nothing then); when it cannot be had, the daily is played with the
//   day's public seed and its score goes to this device's board only. Without such a board, the
//   public seed as ever.
// - Replay (the pause panel's, the results') plays the same day's challenge again. Loading
//   any other scene ends it: the next game from the title is a normal game unless the daily
//   button asks again.
//
// install_daily_game hooks the scene loads; it must run before anything that reads the
// generator's state when the play scene loads (the replay recorder), so the recorded seed is
// the day's.
#pragma once
#include <cstdint>
#include <string>

#include "data/pref_writes.h"
#include "engine/engine.h"

namespace lb {

inline const std::string kDailyDayKey = "DailyDay", kDailyBestKey = "DailyBest";

void install_daily_game(Engine& engine);
// Today as the daily challenge counts days (the app's clock seam, or the system's UTC day).
int32_t daily_today(Engine& engine);
// Asks the game services for today's seed (the title, as it shows).
void fetch_daily_seed(Engine& engine);
// The next play-scene load is today's daily game, with the seed the game services have for it.
// False, and nothing asked, while that seed is on its way.
bool request_daily_game(Engine& engine);
// The daily button's day: today's date, and whether the day's seed is on its way or could not
// be had.
std::string daily_button_text(Engine& engine);
// Whether the daily game being played has the board's seed of the day (its score goes to the
// day's online board), rather than the public seed.
bool daily_game_served(Engine& engine);
// The day of the daily game being played; 0 in a normal game.
int32_t daily_game_day(Engine& engine);
// The device's best of a day (0 when none is kept for it).
int32_t stored_daily_best(Engine& engine, int32_t day);
// A day as the game shows it: "12월 24일" in Korean, "DEC 24" in English.
std::string daily_date_text(int32_t day, bool korean);
// At game over: the keys that keep the score as the day's best when it beats it (a daily game
// only; none otherwise), for the game-over write; then tell_daily_best says how it went.
PrefList daily_best_writes(Engine& engine, int32_t score);
void tell_daily_best(Engine& engine, int32_t score, bool saved);

}  // namespace lb
