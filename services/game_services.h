// The game-services client the game talks to: sign-in, the leaderboard report and screen.
// This build carries a local client that accepts every call and logs it; an online client
// implements the same interface.
#pragma once
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace lb {

class GameServicesClient {
public:
    virtual ~GameServicesClient() = default;
    virtual void report_score(int64_t score) = 0;
    virtual void show_leaderboard() = 0;
};

class LocalGameServices final : public GameServicesClient {
public:
    explicit LocalGameServices(Log& log) : log_(log) {}
    void report_score(int64_t score) override { log_.line("leaderboard: report " + std::to_string(score)); }
    void show_leaderboard() override { log_.line("leaderboard: show"); }

private:
    Log& log_;
};

// The app's client (kept with the shared values).
GameServicesClient& game_services(Engine& engine);

}  // namespace lb
