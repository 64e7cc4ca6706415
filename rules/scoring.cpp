/*
 * Turns a combo into points and a level into its next step by table lookup, with wide and
 * saturating sums so a huge combo cannot wrap.
 */
#include "rules/scoring.h"

#include <iterator>

#include "rules/saturating.h"

namespace lb::rules {

int32_t points_for_combo(int32_t combo, int level) {
    constexpr int tens = int(std::size(tuning::kComboBonus));
    const int d = combo / 10;
    // Combo 35 gives d = 3 and bonus 6, so 41 points; combo 80 is past the table and earns 8 * 8 =
    // 64, so 144.
    const int64_t bonus = d >= 0 && d < tens ? tuning::kComboBonus[d] : int64_t(tuning::kComboBonusBeyond) * d;
    int32_t points = saturating_int32(int64_t(combo) + bonus);
    if (d <= 1 && level == tuning::kTopLevel) points = saturating_add(points, int32_t(tuning::kTopLevelBonus));
    return points;
}

const tuning::LevelStep* level_step_passed(int level, int32_t score) {
    constexpr int steps = int(std::size(tuning::kLevelSteps));
    if (level < 1 || level > steps) return nullptr;
    const tuning::LevelStep& step = tuning::kLevelSteps[level - 1];
    return score > step.score_above ? &step : nullptr;
}

}  // namespace lb::rules
