// The service clients of one app, as the shell chose them, and the configuration values of the
// online accounts. The shell (or a test) owns the clients and hands them to install_game; the
// game keeps these pointers in its shared values and never makes a client of its own.
#pragma once
#include <string>

namespace lb {

class GameServicesClient;
class AdClient;
class ReplayHost;

struct ServiceSettings {
    std::string leaderboard_id = "loadingbay.rankingboard";      // the game's one leaderboard
    std::string ad_app_id = "loadingbay.house";                  // the advertising application
    std::string rewarded_unit_id = "loadingbay.house.rewarded";  // the rewarded-video unit
};

struct ServiceClients {
    GameServicesClient* games = nullptr;
    AdClient* ads = nullptr;
    ServiceSettings settings{};
    ReplayHost* replays = nullptr;  // see services/replay_host.h; null where no shell is
};

}  // namespace lb
