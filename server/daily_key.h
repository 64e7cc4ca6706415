// The daily challenge's seeds as the board serves them: a keyed hash (HMAC-SHA256) of the
// day's date under a secret only the server knows, so that no day's board can be played before
// the server gives its seed (GET /v1/daily/yyyymmdd, from the day's start). The public seed of
// services/daily_challenge.h stays the seed of a daily played with no server.
//
// The secret is a setting (server_main.cpp): a file (--daily-secret-file, or the environment's
// LB_DAILY_SECRET_FILE) or the environment's LB_DAILY_SECRET itself; with neither, the server
// makes one at its first start and keeps it in a file beside its data that only its own user
// may read. Every server of one board must be given the same secret. The secret is never logged,
// never shown, never part of a URL.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lb::server {

std::array<uint8_t, 32> hmac_sha256(std::string_view key, std::string_view message);

class DailyKey {
public:
    static constexpr size_t kMinSecretBytes = 16;

    // A secret of its own, drawn from the system's random source (tests, and a service that
    // was given none).
    static DailyKey fresh();
    // `secret` must hold at least kMinSecretBytes bytes (load_daily_key checks it).
    explicit DailyKey(std::string secret) : secret_(std::move(secret)) {}

    // The seed of a day's challenge, yyyymmdd: the first 8 bytes of the hash, big-endian.
    uint64_t seed(int32_t day) const;

private:
    std::string secret_;
};

// The seed as the route gives it: 16 lower-case hex digits.
std::string seed_text(uint64_t seed);

// Where the secret comes from, as the command line and the environment set it.
struct DailySecretSource {
    std::string file{};         // a file that holds the secret
    std::string value{};        // the secret itself (LB_DAILY_SECRET)
    std::string kept_beside{};  // with neither: the file the server makes and keeps
};

struct LoadedDailyKey {
    DailyKey key;
    std::string said;  // which applies, for the start-up line (never the secret)
};

// Reads or makes the secret; throws std::runtime_error with a reason (a file that cannot be
// read, a secret too short).
LoadedDailyKey load_daily_key(const DailySecretSource& source);

}  // namespace lb::server
