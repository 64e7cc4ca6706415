#include "data/shared_values.h"

#include "services/game_services.h"  // the client the values own must be complete here

namespace lb {

SharedValues::SharedValues() = default;
SharedValues::~SharedValues() = default;

}  // namespace lb
