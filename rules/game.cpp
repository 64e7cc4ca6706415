/*
 * Applies a tap's points and a passed level step to the game state, with combo and score added
 * through saturating sums.
 */
#include "rules/game.h"

#include "rules/saturating.h"

namespace lb::rules {

void Game::add_combo_points(int32_t c) { saturating_add_to(counters.score, points_for_combo(c, level)); }

int32_t Game::score_right_tap() {
    saturating_add_to(counters.combo, 1);
    const int32_t before = counters.score;
    add_combo_points(counters.combo);
    combo.restart();
    // Taken as a difference, so near the limit it returns what was really added.
    return counters.score - before;
}

const tuning::LevelStep* Game::level_step() {
    const tuning::LevelStep* step = level_step_passed(level, counters.score);
    if (!step) return nullptr;
    if (step->faster_truck) truck.levelChange = true;
    // A step value of 0 or less keeps the current window.
    if (step->combo1 > 0) combo.combo1 = step->combo1;
    if (step->combo2 > 0) combo.combo2 = step->combo2;
    level += 1;
    return step;
}

}  // namespace lb::rules
