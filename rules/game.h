// The rules core of one game: the plain state that decides it, free of the scene, the drawing,
// the sound and the text. The play scene's components read and change it through its named
// operations and draw what it says; what the scene alone decides (the boards' boxes, hits, the
// modes' boards) is still theirs, see docs/layers.md.
#pragma once
#include "rules/board.h"
#include "rules/box_counts.h"
#include "rules/combo_clock.h"
#include "rules/counters.h"
#include "rules/extreme.h"
#include "rules/scoring.h"
#include "rules/truck.h"
#include "rules/tuning.h"

namespace lb::rules {

struct Fever {
    int feverCount = 0;                               // the gauge: scoring taps since the last fever
    int maxCount = tuning::kFeverTaps;                // the gauge value that calls the gold truck
    float maxfevertime = tuning::kFeverDriveSeconds;  // the gold truck's drive, seconds
    bool full() const { return feverCount >= maxCount; }
};

// The items bought for this game, and the clear bomb's use of its own.
struct Items {
    bool ItemTS = false, ItemFM = false, ItemCB = false;  // slow truck, longer fever, bomb this game
    bool canBomb = false;                                 // the bomb is still to use
    int bombColour = -1;  // the old truck's colour, from the bomb to the next truck: no tap on it counts
    // A tap on a box of `colour` is lost in the bomb's wake.
    bool bombed(int colour) const { return bombColour >= 0 && colour == bombColour; }
};

struct Game {
    Counters counters;  // process-wide in the game's terms: reset at every play-scene start
    Board board;        // the normal board's boxes, as the play scene makes them
    BoxCounts boxes;    // its boxes of each colour that carry no coin
    Truck truck;
    ComboClock combo;
    Fever fever;
    Items items;
    Extreme extreme;
    int level = 1;  // difficulty 1..5

    // A new play scene, before its boxes are made: everything but the counters (which its start
    // resets) as at a game's beginning.
    void new_game() {
        board = {};
        boxes = {};
        truck = {};
        combo = {};
        fever = {};
        items = {};
        extreme = {};
        level = 1;
    }
    // A right tap at the current combo: the combo grows, its points are added, and the combo
    // clock starts again. Returns the points.
    int32_t score_right_tap();
    // Adds the points of a tap at combo `combo` on the current level.
    void add_combo_points(int32_t combo);
    // The level step the score has passed, applied: the combo windows tighten, the truck waits
    // to be faster at its next switch, the level rises. Null when no step was passed.
    const tuning::LevelStep* level_step();
};

}  // namespace lb::rules
