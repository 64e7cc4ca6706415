// The version of the game's rules as a recorded game sees them. A replay carries the version it
// was recorded under and plays back only under the same one, so raise this number with every
// change that can make the same seed and the same touches end differently: a draw added or
// moved, a timing, a score table, a board rule.
#pragma once

namespace lb {

inline constexpr int kRulesVersion = 3;

}  // namespace lb
