// What makes two replays the same game, for who owns it: a game belongs to the player who first
// sent it to the board, and nobody else may send it again (board_service.h). Two replays are
// the same game when they start from the same seed and touch the same places at the same
// moments of game time; what the game was started with around that (items, coins, language,
// the rules version, the frame rate, the screen's size in pixels) and how the frames between
// the touches were cut are left out, so re-encoding someone's game, splitting its frames,
// scaling its screen or switching an item on does not make it another game.
#pragma once
#include <string>

#include "replay/replay.h"

namespace lb::server {

// SHA-256 of the game-defining content, 64 hex digits.
std::string game_digest(const Replay& replay);

}  // namespace lb::server
