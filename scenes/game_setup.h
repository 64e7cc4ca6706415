// Puts the game into an engine: its app state (the process-wide values), its sounds and its
// scene builders, then loads the first scene. Every shell and every game test starts here.
#pragma once
#include "engine/engine.h"

namespace lb {

void install_game(Engine& engine);

}  // namespace lb
