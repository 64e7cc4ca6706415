// The colour-difference measure against published CIEDE2000 reference pairs, and the
// deficiency views on the default box colours.
#include <gtest/gtest.h>

#include "shop/box_manager.h"
#include "shop/colour_difference.h"

namespace lb::colour {

TEST(ColourDifference, Ciede2000MatchesTheReferencePairs) {
    // Sharma, Wu and Dalal (2005), pairs 1, 7, 17, 19 and 34 of their table.
    struct Case {
        Lab x, y;
        float want;
    };
    for (Case c : {Case{{50, 2.6772f, -79.7751f}, {50, 0, -82.7485f}, 2.0425f}, Case{{50, 0, 0}, {50, -1, 2}, 2.3669f},
                   Case{{50, 2.5f, 0}, {73, 25, -18}, 27.1492f}, Case{{50, 2.5f, 0}, {50, 3.1736f, 0.5854f}, 1.0f},
                   Case{{22.7233f, 20.0904f, -46.6940f}, {23.0331f, 14.9730f, -42.5619f}, 2.0373f}}) {
        EXPECT_NEAR(ciede2000(c.x, c.y), c.want, 1e-3f);
        EXPECT_NEAR(ciede2000(c.y, c.x), c.want, 1e-3f) << "symmetric";
    }
    EXPECT_EQ(difference({0.3f, 0.6f, 0.9f, 1}, {0.3f, 0.6f, 0.9f, 1}), 0.f);
    EXPECT_NEAR(difference({0, 0, 0, 1}, {1, 1, 1, 1}), 100.f, 0.1f);
}

TEST(ColourDifference, DefaultsAreApartButBlueAndVioletMeetForProtanopia) {
    const auto& d = BoxManager::kDefaultColors;
    EXPECT_TRUE(too_close_pairs(d).empty());
    auto soft = confusable_pairs(d);
    ASSERT_FALSE(soft.empty());
    EXPECT_EQ(soft.front().first, 0);
    EXPECT_EQ(soft.front().second, 4);
    EXPECT_EQ(soft.front().deficiency, Deficiency::Protanopia);
    // Greys look the same to everyone.
    const Color grey{0.5f, 0.5f, 0.5f, 1};
    for (Deficiency def : kDeficiencies) EXPECT_NEAR(difference(simulate(grey, def), grey), 0.f, 0.5f);
}

}  // namespace lb::colour
