// Outside input quoted back in an error message (a command-line value, a word of an input
// script): in single quotes and cut to a readable length, so a 10 MB word makes a one-line
// message. Bytes that a terminal would act on show as '?'.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace lb {

// 'text' when it is at most `longest` bytes, else its first bytes, "..." and the whole size:
// 'aaaa...' (10485760 bytes).
std::string quoted_input(std::string_view text, size_t longest = 40);

}  // namespace lb
