// The device's language as the game asks for it, from the browser's first preferred language
// (navigator.language): "Korean" for any Korean tag ("ko", "ko-KR"), "English" for every other.
#pragma once
#include <string>
#include <string_view>

namespace lb {

std::string game_language_for(std::string_view language_tag);
std::string browser_language();

}  // namespace lb
