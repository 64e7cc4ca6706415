// How different two box colours look, so the colour tab can warn before the player pays for
// five colours that cannot be told apart on the board.
//
// Colours are the game's 0..1 sRGB floats. The difference is CIEDE2000 in CIELAB (D65): about
// 1 is the smallest step a trained eye sees side by side, and boxes that must be told apart at a
// glance, small and in a hurry, want far more. The colour-vision-deficiency views are the
// full-severity simulations of Machado, Oliveira and Fernandes (2009), applied in linear light.
// Pure functions: the colour tab calls them when the preview colours change.
#pragma once
#include <array>
#include <vector>

#include "engine/math.h"

namespace lb::colour {

struct Lab {
    float L = 0, a = 0, b = 0;
};

Lab to_lab(Color c);
// CIEDE2000 difference of two CIELAB colours (kL = kC = kH = 1).
float ciede2000(Lab x, Lab y);
float difference(Color x, Color y);

enum class Deficiency { Protanopia, Deuteranopia, Tritanopia };
inline constexpr std::array<Deficiency, 3> kDeficiencies{Deficiency::Protanopia, Deficiency::Deuteranopia,
                                                         Deficiency::Tritanopia};
// How the colour looks to someone with the deficiency (alpha kept).
Color simulate(Color c, Deficiency d);

// Below this difference two box colours are too close to play with.
inline constexpr float kTooClose = 15.f;
// Below this difference, as seen with a deficiency, a player with it would mix the two up.
inline constexpr float kConfusable = 10.f;

struct ClosePair {
    int first = 0, second = 0;  // colour indices, first < second
    float difference = 0;
    Deficiency deficiency = Deficiency::Protanopia;  // only for confusable pairs
};

// Pairs of the five colours closer than kTooClose, closest first.
std::vector<ClosePair> too_close_pairs(const std::array<Color, 5>& colours);
// Pairs that are not too close but that one of the deficiencies brings below kConfusable, each
// pair once (under the deficiency that confuses it most), closest first.
std::vector<ClosePair> confusable_pairs(const std::array<Color, 5>& colours);

}  // namespace lb::colour
