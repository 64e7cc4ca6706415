/*
 * Decides what comes with a box's new colour: the pack roll, then the coin roll if that one
 * missed, then the colour. One generator serves them all, so adding, removing or reordering a draw
 * shifts later results.
 */
#include "rules/board.h"

#include "rules/tuning.h"

namespace lb::rules {

Piece roll_piece(BoardBox& box, Counters& play, Random& rng) {
    if (rng.range(0, tuning::kPackOneIn) == 0) {
        if (play.FieldPackLimit >= tuning::kMostPacks || box.CoinAppear) {
            box.packed = false;
            return Piece::None;
        }
        box.packed = true;
        play.FieldPackLimit += 1;
        return Piece::Pack;
    }
    // The draw comes before the wasCoin test, so it is used up even when a coin is barred.
    if (rng.range(0, tuning::kCoinOneIn) != 0 || box.wasCoin) {
        box.wasCoin = false;
        return Piece::None;
    }
    if (play.FieldCoinLimit >= tuning::kMostCoins || box.packed) {
        box.CoinAppear = false;
        return Piece::None;
    }
    box.CoinAppear = true;
    box.wasCoin = true;
    play.FieldCoinLimit += 1;
    return Piece::Coin;
}

Piece new_colour_avoiding(BoardBox& box, int avoid, Counters& play, Random& rng) {
    // Cleared first because roll_piece reads both flags to refuse a piece.
    box.packed = false;
    box.CoinAppear = false;
    const Piece piece = roll_piece(box, play, rng);
    int n = rng.range(0, kColours);
    while (n == avoid) n = rng.range(0, kColours);
    box.BoxIndex = n;
    return piece;
}

Piece new_colour(BoardBox& box, Counters& play, Random& rng) {
    return new_colour_avoiding(box, box.BoxIndex, play, rng);
}

}  // namespace lb::rules
