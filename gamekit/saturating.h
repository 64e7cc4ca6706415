// Sums the game keeps (score, coins) stop at the largest value a 32-bit store can hold instead
// of wrapping round to a negative number.
#pragma once
#include <cstdint>
#include <limits>

namespace lb::game {

inline int32_t sat_add(int32_t a, int32_t b) {
    int32_t out;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

// a += b, saturating.
inline void add_to(int32_t& a, int32_t b) { a = sat_add(a, b); }

}  // namespace lb::game
