// The play scene "GameScene": the loading bay, its board of boxes, the truck, the fever board,
// the head-up display, the result panels and the sound objects.
#pragma once
#include "engine/scene.h"

namespace lb {

void build_game_scene(Scene& scene);

// Layout facts other code (the bot, tests) may rely on.
namespace game_layout {
inline constexpr int kBoardColumns = 4, kBoardRows = 4;
inline constexpr float kBoxSize = 2.0f;
}  // namespace game_layout

}  // namespace lb
