// The objects that live for the whole app: "DataManager" and "BoxManager" (with the shop panel
// as its first child). The title scene makes them; a play scene loaded on its own (tests, the
// bot) makes them if they are missing, so it always finds its partners.
#pragma once
#include "engine/scene.h"

namespace lb {

void ensure_kept_objects(Scene& scene);

}  // namespace lb
