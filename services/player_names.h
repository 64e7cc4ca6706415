// Display names the on-device profile offers: two words and a number, in Korean or English,
// so a player can pick a new one with a tap on a phone that has no keyboard open.
// Also the check every display name passes before it is kept.
#pragma once
#include <cstdint>
#include <string>

namespace lb {

// A name drawn from the word lists by `draw` (any 64-bit random value).
std::string make_player_name(bool korean, uint64_t draw);

inline constexpr size_t kMaxNameBytes = 48;

// A name the profile keeps: 1..kMaxNameBytes bytes of valid UTF-8, no control characters, not
// only blanks.
bool acceptable_player_name(const std::string& name);

}  // namespace lb
