// The extreme board of the play scene: 20 numbered boxes on a 5 x 4 grid over the normal
// board's floor, and the extreme component on "ExtremeM" that holds them.
#pragma once
#include "engine/scene.h"

namespace lb {

class GamePlayManager;
class TruckManager;

namespace extreme_layout {
inline constexpr int kColumns = 5, kRows = 4;
inline constexpr int kBoxes = kColumns * kRows;
inline constexpr float kBoxSize = 1.78f;
}  // namespace extreme_layout

// Builds "ExtremeBoard" (hidden) and "ExtremeM", and links them to the play controller and the
// truck. Call it after the normal board and before the fever board: the extreme board draws
// over the first (for the moment both are up) and under the second (a fever can begin with an
// episode).
void build_extreme_board(Scene& s, GamePlayManager& gm, TruckManager& tm, SceneObject& palette);

}  // namespace lb
