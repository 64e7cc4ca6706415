#include "services/game_services.h"

#include "data/shared_values.h"

namespace lb {

GameServicesClient& game_services(Engine& engine) {
    auto& vals = shared(engine);
    if (!vals.services) vals.services = std::make_unique<LocalGameServices>(engine.log());
    return *vals.services;
}

}  // namespace lb
