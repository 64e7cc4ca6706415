// Base64 with the URL- and file-name-safe alphabet and no padding: how a replay travels inside
// a link, a JSON body and the browser's storage.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

std::string to_base64url(const std::vector<uint8_t>& bytes);
// Nothing when the text holds a character outside the alphabet or cannot be a whole encoding.
std::optional<std::vector<uint8_t>> from_base64url(std::string_view text);

}  // namespace lb
