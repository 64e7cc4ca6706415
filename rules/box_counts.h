// The normal board's box counts by colour index 0..4: its boxes of that colour that carry no
// coin. The truck is drawn only in a colour still counted; a colour counted down to 0 is cleared.
#pragma once
#include <array>
#include <cstddef>

namespace lb::rules {

inline constexpr int kColours = 5;  // colour indices 0..4; 5 is the gold fever truck

struct BoxCounts {
    std::array<int, kColours> count{};

    // The count of a colour index; null for any other index.
    int* of(int colour) { return colour >= 0 && colour < kColours ? &count[std::size_t(colour)] : nullptr; }
    const int* of(int colour) const { return colour >= 0 && colour < kColours ? &count[std::size_t(colour)] : nullptr; }
    // The colour has no box left (false for an index that is no colour).
    bool cleared(int colour) const {
        const int* n = of(colour);
        return n && *n == 0;
    }
    bool any_cleared() const {
        for (int n : count)
            if (n == 0) return true;
        return false;
    }
    void clear() { count.fill(0); }
};

}  // namespace lb::rules
