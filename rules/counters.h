// The play counters of one game: its score, its combo, the coins it has collected and how many
// coins and packs lie on the board. Plain values; the board's rolls and the taps change them.
#pragma once
#include <cstdint>

namespace lb::rules {

struct Counters {
    int32_t score = 0;
    int32_t combo = 0;
    int32_t CoinGet = 0;          // coins collected in this game
    int32_t FieldCoinLimit = 0;   // coins lying on the board
    int32_t FieldPackLimit = 0;   // packs lying on the board
    bool isModeChanging = false;  // a mode is changing over: no taps count, the combo clock stands
};

}  // namespace lb::rules
