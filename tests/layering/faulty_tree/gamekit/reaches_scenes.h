// The kit reaching up into a scene layout.
#include "scenes/game_scene.h"
