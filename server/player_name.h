// Display names as the board takes them. A name is 1 to 16 characters of strict UTF-8: Latin
// letters and digits, Hangul, space, '-', '_' and '.', not starting or ending with a space and
// with no two spaces together. Nothing else is let in (no control or invisible characters, no
// direction overrides, no markup), so a name shows the same, and harmlessly, wherever a board is
// drawn. A player who never sets one shows as "Player" and the first digits of the id.
#pragma once
#include <string>
#include <string_view>

namespace lb::server {

inline constexpr size_t kMaxNameChars = 16;

// Empty when the name is fine, else why not.
std::string name_problem(std::string_view name);
std::string default_name(std::string_view player_id);

}  // namespace lb::server
