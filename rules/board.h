// The normal board as the rules see it: each box's colour index and what lies on it, and the
// draws that give a box a new colour and perhaps a pack or a coin over itself. The draws come
// from the game's generator, in the order the game has always drawn them.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/random.h"
#include "rules/box_counts.h"
#include "rules/counters.h"

namespace lb::rules {

struct BoardBox {
    int BoxIndex = -1;        // colour index 0..4; -1 until the first colour
    bool packed = false;      // the latest decision placed a pack over this box
    bool CoinAppear = false;  // a coin sits on this box
    bool wasCoin = false;     // the latest coin roll placed a coin: the next one places none
};

// What a box's new colour brought onto the board, for the scene to put there.
enum class Piece { None, Pack, Coin };

// The pack and coin rolls of a new colour: one in kPackOneIn for a pack and, failing that, one
// in kCoinOneIn for a coin, each while the board holds fewer than the most; never a coin right
// after a coin. The counters count what was placed.
Piece roll_piece(BoardBox& box, Counters& play, Random& rng);
// A new colour, never the box's own, after the rolls.
Piece new_colour(BoardBox& box, Counters& play, Random& rng);
// A new colour, never `avoid` (the truck's: a box freed of its coin must not be the colour
// asked for at once).
Piece new_colour_avoiding(BoardBox& box, int avoid, Counters& play, Random& rng);

struct Board {
    std::vector<BoardBox> boxes;  // in the order the play scene made them

    // A new box; its place in `boxes`, which it keeps for the game.
    int add() {
        boxes.emplace_back();
        return int(boxes.size()) - 1;
    }
    BoardBox& box(int slot) { return boxes[std::size_t(slot)]; }
    const BoardBox& box(int slot) const { return boxes[std::size_t(slot)]; }
};

}  // namespace lb::rules
