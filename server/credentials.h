// A player's credentials: a random public id and a random secret token, both drawn from the
// system's generator (getrandom). The board keeps only the token's SHA-256; a request's token
// is hashed and compared with it in constant time, so neither the stored form nor the time a
// comparison takes gives the token away.
#pragma once
#include <string>
#include <string_view>

namespace lb::server {

struct Credentials {
    std::string id;     // 32 hex digits
    std::string token;  // 43 base64url characters (256 bits)
};

Credentials new_credentials();
std::string token_hash(std::string_view token);
// Constant time in the length of the expected hash.
bool same_secret(std::string_view a, std::string_view b);
bool looks_like_player_id(std::string_view id);

// The code of a shared replay: kShareCodeLength letters and digits (about 59 bits), drawn from
// the same generator, so a code cannot be guessed from the ones before it.
inline constexpr size_t kShareCodeLength = 10;
std::string new_share_code();
bool looks_like_share_code(std::string_view code);

}  // namespace lb::server
