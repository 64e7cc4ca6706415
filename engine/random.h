// Seeded random numbers. PCG32 with our own range reduction, so a seed gives the same draws
// with every compiler and standard library (libstdc++ natively, libc++ in the browser).
#pragma once
#include <cstdint>

namespace lb {

class Random {
public:
    explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { reseed(seed); }
    void reseed(uint64_t seed) {
        state_ = 0;
        next();
        state_ += seed;
        next();
    }
    uint32_t next() {
        uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
        uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = uint32_t(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
    }
    // The whole state: a generator set to a state it had draws what it drew from there on.
    uint64_t state() const { return state_; }
    void set_state(uint64_t state) { state_ = state; }
    // Uniform integer in [lo, hi); lo when the range is empty.
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        uint32_t span = uint32_t(int64_t(hi) - int64_t(lo));
        uint32_t threshold = (0u - span) % span;  // rejection keeps it unbiased
        for (;;) {
            uint32_t r = next();
            if (r >= threshold) return int(int64_t(lo) + int64_t(r % span));
        }
    }
    // Uniform float in [0, 1).
    float value() { return float(next() >> 8) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * value(); }

private:
    uint64_t state_ = 0;
};

}  // namespace lb
