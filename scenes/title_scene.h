// The title scene "Title": the logo intro, then the menu. It is the app's first scene and
// makes the objects that live for the whole app ("DataManager", "BoxManager").
#pragma once
#include "engine/scene.h"

namespace lb {

void build_title_scene(Scene& scene);

}  // namespace lb
