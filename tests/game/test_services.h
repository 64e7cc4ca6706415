// The service clients a game test installs: the on-device ones, as a shell would choose them,
// owned by the test and dropped before its engine.
#pragma once
#include <memory>

#include "scenes/game_setup.h"
#include "services/house_ad_client.h"
#include "services/on_device_game_services.h"

namespace lb::test {

struct TestServices {
    std::unique_ptr<OnDeviceGameServices> games;
    std::unique_ptr<HouseAdClient> ads;
    ServiceSettings settings;

    // Makes the clients for `engine` and installs the game with them.
    void install(Engine& engine, OnDeviceServicesSettings g = {.id_seed = 99, .today = [] { return 20261224; }},
                 HouseAdSettings a = {}) {
        ads.reset();
        games.reset();
        games = std::make_unique<OnDeviceGameServices>(engine, std::move(g));
        ads = std::make_unique<HouseAdClient>(engine, std::move(a));
        install_game(engine, ServiceClients{.games = games.get(), .ads = ads.get(), .settings = settings});
    }
    void reset() {
        ads.reset();
        games.reset();
    }
};

}  // namespace lb::test
