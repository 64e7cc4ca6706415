// The runtime reaching up into the game.
#include "gameplay/box.h"
