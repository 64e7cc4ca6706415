// Extreme mode as the rules see it: when an episode is due, whether its board is in play, and
// its numbered boxes. For each colour index the board keeps how many boxes still wait to be
// tapped in order (MaxCount) and the number the next right tap must carry (CurrentNum); each
// numbered box keeps its colour and its order number within that colour.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/random.h"
#include "rules/box_counts.h"
#include "rules/tuning.h"

namespace lb::rules {

struct NumberedBox {
    int BoxIndex = -1;    // colour index 0..4; -1 until the first colour
    int BoxOrderNum = 0;  // the order number within its colour
};

struct Extreme {
    bool ExtremeOn = false;    // an episode was triggered and has not ended
    int ExtremeLevel = 1;      // triggers so far + 1
    int scoreStep = 1;         // the next episode lies above scoreStep x kExtremeEvery
    bool playEx = false;       // the extreme board is in play
    int extreme_episodes = 0;  // episodes begun in this game
    std::array<int, kColours> MaxCount{};
    std::array<int, kColours> CurrentNum{1, 1, 1, 1, 1};
    std::vector<NumberedBox> boxes;  // in the order the play scene made them

    int add() {
        boxes.emplace_back();
        return int(boxes.size()) - 1;
    }
    NumberedBox& box(int slot) { return boxes[std::size_t(slot)]; }

    // Counters of a colour index; colours outside 0..4 have none.
    int* max_count_of(int i) { return i >= 0 && i < kColours ? &MaxCount[std::size_t(i)] : nullptr; }
    int* current_num_of(int i) { return i >= 0 && i < kColours ? &CurrentNum[std::size_t(i)] : nullptr; }
    int max_count(int i) const { return i >= 0 && i < kColours ? MaxCount[std::size_t(i)] : 0; }
    int current_num(int i) const { return i >= 0 && i < kColours ? CurrentNum[std::size_t(i)] : 0; }
    bool cleared(int i) const { return i >= 0 && i < kColours && MaxCount[std::size_t(i)] == 0; }

    // An episode is due once the score has passed the next step and none is due or running:
    // the step is used up. True when this call made it due.
    bool trigger(int32_t score) {
        if (int64_t(score) <= int64_t(scoreStep) * tuning::kExtremeEvery || ExtremeLevel != scoreStep) return false;
        ExtremeOn = true;
        scoreStep += 1;
        ExtremeLevel += 1;
        return true;
    }
    // The board between episodes: nothing to tap, every colour's numbers from 1.
    void set_idle() {
        MaxCount = {};
        CurrentNum = {1, 1, 1, 1, 1};
    }
    // A numbered box's new colour, never its own; it is last in its colour's order.
    void new_colour(NumberedBox& b, Random& rng) {
        int n = rng.range(0, kColours);
        while (n == b.BoxIndex) n = rng.range(0, kColours);
        b.BoxIndex = n;
        int* count = max_count_of(n);
        *count += 1;
        b.BoxOrderNum = *count;
    }
};

// The episode's shuffle of its boxes' order: as many swaps of two drawn places as there are.
template <class T>
void shuffle_board(std::vector<T>& list, Random& rng) {
    const int n = int(list.size());
    for (int k = 0; k < n; ++k) {
        const int a = rng.range(0, n);
        const int b = rng.range(0, n);
        std::swap(list[std::size_t(a)], list[std::size_t(b)]);
    }
}

}  // namespace lb::rules
