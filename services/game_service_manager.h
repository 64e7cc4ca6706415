// GameServiceManager: signs the player in to the game-services client. It stands in the title
// scene, so the client is started before the first game; each time that scene is made it
// switches on the client's diagnostic lines, starts it and signs in. Its ShowLeaderboardUI is
// the title screen's ranking button.
#pragma once
#include <string>

#include "engine/scene.h"

namespace lb {

class GameServiceManager : public ComponentOf<GameServiceManager> {
public:
    std::string userID;  // empty until sign-in ends; then the player's name or "Login Failed"

    void on_create() override;
    void LogIn();
    void ShowLeaderboardUI();
};

}  // namespace lb
