// What each box costume costs, by costume number. The plain box (0) is every player's from the
// start; the prices climb page by page with how much there is to look at, and a costume that
// comes with a cover costs a little more than its neighbours.
#pragma once
#include <array>

namespace lb {

inline constexpr std::array<int, 41> kCostumePrices{0,   30,  40,  50,  60,  70,  80,  120, 110,  // page 1
                                                    100, 120, 150, 160, 170, 180, 140, 150, 200,  // page 2
                                                    210, 180, 230, 240, 250, 200, 210, 280, 220,  // page 3
                                                    230, 320, 250, 260, 360, 380, 400, 420, 440,  // page 4
                                                    480, 520, 560, 600, 500};                     // page 5

// Which page of the costume tab shows a costume, and its place there (nine to a page).
inline constexpr int kCostumesPerPage = 9;

}  // namespace lb
