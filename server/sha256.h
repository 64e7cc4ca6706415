// SHA-256, for the hashes of the players' tokens: the board keeps a token's hash, never the
// token. Small and standalone because the server links no crypto library.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lb::server {

std::array<uint8_t, 32> sha256(std::string_view data);
std::string sha256_hex(std::string_view data);

}  // namespace lb::server
