// Puts the game into an engine: its app state (the process-wide values), its sounds and its
// scene builders and the service clients the shell chose, then loads the first scene. Every shell and every game test
// starts here.
#pragma once
#include "engine/engine.h"
#include "data/service_clients.h"

namespace lb {

// The clients are the shell's; they must outlive every frame the engine steps.
void install_game(Engine& engine, const ServiceClients& services);

}  // namespace lb
