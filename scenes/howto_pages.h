// The how-to pages, laid out on their own canvas under the object "Howto": two illustrated
// pages in Korean and two in English, with their page buttons and a close button.
#pragma once
#include "engine/scene.h"

namespace lb {

class howtoManager;

// Builds "Howto" (with its howtoManager) drawn above everything else of the scene.
howtoManager& build_howto_pages(Scene& scene, SceneObject* camera);

}  // namespace lb
