// What a right tap scores and when the level rises: the combo's points, and the level steps of
// the tuning table that a score has passed.
#pragma once
#include <cstdint>

#include "rules/tuning.h"

namespace lb::rules {

// Points for a right tap at combo `combo` on level `level`: the combo plus its bonus by tens,
// and at the top level the first two tens' extra.
int32_t points_for_combo(int32_t combo, int level);

// The step the score has strictly passed at `level`, or null (also past the last level).
const tuning::LevelStep* level_step_passed(int level, int32_t score);

}  // namespace lb::rules
