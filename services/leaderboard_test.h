// LeaderboardTest: a diagnostic that writes the board around the player to the log. Nothing
// in the game calls LoadHighScore; a developer (or a test) does.
#pragma once
#include "engine/scene.h"

namespace lb {

class LeaderboardTest : public ComponentOf<LeaderboardTest> {
public:
    void LoadHighScore();
};

}  // namespace lb
