// LeaderboardIds: the identifier of the game's one leaderboard, which every leaderboard call
// passes. It is a configuration value of the game-services account (ServiceSettings), read when
// the holder is made.
#pragma once
#include <string>

#include "data/shared_values.h"

namespace lb {

struct LeaderboardIds {
    std::string leaderboard_rankingboard;

    static LeaderboardIds of(Engine& engine) { return {shared(engine).services.settings.leaderboard_id}; }
};

}  // namespace lb
