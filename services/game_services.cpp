/*
 * Looks up the service clients that the session keeps in the shared values. A missing games or ads
 * client throws std::logic_error, so callers get a reference they need not check.
 */
#include "services/game_services.h"

#include <stdexcept>

#include "data/shared_values.h"
#include "services/ad_client.h"
#include "services/replay_host.h"

namespace lb {

GameServicesClient& game_services(Engine& engine) {
    auto* client = shared(engine).services.games;
    if (!client) throw std::logic_error("the app was installed without a game-services client");
    return *client;
}

AdClient& ad_client(Engine& engine) {
    auto* client = shared(engine).services.ads;
    if (!client) throw std::logic_error("the app was installed without an advertising client");
    return *client;
}

// May be null: unlike the two above it does not throw, so the caller has to check.
ReplayHost* replay_host(Engine& engine) { return shared(engine).services.replays; }

}  // namespace lb
