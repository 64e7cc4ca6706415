#include "services/game_services.h"

#include "data/shared_values.h"

namespace lb {

SharedValues::SharedValues() = default;
SharedValues::~SharedValues() = default;

GameServicesClient& game_services(Engine& engine) {
    auto& vals = shared(engine);
    if (!vals.services) vals.services = std::make_unique<LocalGameServices>(engine.log());
    return *vals.services;
}

}  // namespace lb
