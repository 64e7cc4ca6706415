// Sums that grow with play (the score, the combo, coins earned and the coin balance) stop at
// the largest value instead of wrapping round: a long enough game, or coins added to a balance
// near the top, must never turn into a negative number on screen or in the store.
#pragma once
#include <cstdint>
#include <limits>

namespace lb {

// a + b, held at the type's largest or smallest value where the true sum lies beyond it.
template <class Int>
constexpr Int saturating_add(Int a, Int b) {
    Int sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<Int>::max() : std::numeric_limits<Int>::min();
}

// sum += delta, saturating.
template <class Int>
constexpr void saturating_add_to(Int& sum, Int delta) {
    sum = saturating_add(sum, delta);
}

// A wide sum brought back into 32 bits, held at the nearest end.
constexpr int32_t saturating_int32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

}  // namespace lb
