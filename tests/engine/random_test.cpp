// Seeded random numbers: a seed gives one sequence; ranges are half-open and every value in
// them comes up; the cosmetic generator never moves the gameplay one.
#include "engine/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "tests/engine/engine_fixture.h"

namespace lb {
namespace {

// Takes the generator by reference, so each call continues where the last one stopped; comparing
// two generators means drawing equal counts from both.
std::vector<uint32_t> draws(Random& r, int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.next());
    return out;
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    auto first = draws(a, 1000);
    EXPECT_EQ(first, draws(b, 1000));
    EXPECT_NE(first, draws(c, 1000));
    // This generator is already 1000 draws in, so matching its own first run shows that reseeding
    // restarts the sequence.
    a.reseed(42);
    EXPECT_EQ(draws(a, 1000), first);
}

TEST(Random, RangeStaysInsideAndCoversIt) {
    struct Case {
        int lo, hi;
    };
    const Case cases[] = {{0, 5}, {0, 1}, {-3, 3}, {7, 8}, {0, 41}, {-100, -90}};
    Random r(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.lo << ", " << c.hi << ")");
        std::set<int> seen;
        // The widest case has 41 values, so 5000 draws miss none in practice, and the fixed seed
        // makes each run repeat.
        for (int i = 0; i < 5000; ++i) {
            int v = r.range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            seen.insert(v);
        }
        EXPECT_EQ(int(seen.size()), c.hi - c.lo);
    }
    for (int i = 0; i < 1000; ++i) {
        // The span here is 2^32 - 1, too wide for an int, so a range that computes hi - lo in
        // signed arithmetic would overflow.
        int v = r.range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        float f = r.range(2.f, 3.f);
        ASSERT_GE(f, 2.f);
        ASSERT_LT(f, 3.f);
    }
    EXPECT_EQ(r.range(5, 5), 5);  // empty ranges give their low end
    EXPECT_EQ(r.range(5, 2), 5);
}

TEST(Random, CosmeticDrawsLeaveTheGameplaySequenceAlone) {
    Engine quiet{EngineDesc{.seed = 9}}, busy{EngineDesc{.seed = 9}};
    std::vector<int> a, b;
    for (int i = 0; i < 100; ++i) {
        a.push_back(quiet.random().range(0, 5));
        // Seven extra draws before each gameplay draw would shift busy's values from the first one
        // on if the two generators shared state.
        for (int k = 0; k < 7; ++k) busy.cosmetic_random().next();
        b.push_back(busy.random().range(0, 5));
    }
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace lb
