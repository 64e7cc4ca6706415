// What one address may have verified, counted in what verifying costs: the game time a replay
// plays and the frames it steps, never the number of requests (a 53-byte replay of 216 000
// frames costs a second to play). Two buckets per address, refilled at their rates; a replay
// is taken while both are above empty and is then charged in full, so a long honest game always
// goes through once and the next waits until the address has paid it off. Thread-safe, and the
// table of addresses is bounded as RateLimiter's is.
#pragma once
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "replay/replay.h"

namespace lb::server {

struct ReplayCost {
    uint64_t frames = 0;
    double game_seconds = 0;
};

// What playing the replay would cost; nothing when it does not decode (it is refused cheaply).
std::optional<ReplayCost> replay_cost(const std::string& replay_bytes, const ReplayLimits& limits);

class VerifyBudget {
public:
    using Clock = std::chrono::steady_clock;
    VerifyBudget(double seconds_per_second, double seconds_burst, double frames_per_second, double frames_burst,
                 size_t max_keys = 100000);
    // True and the cost charged, or false when the address has used its budget for now.
    bool spend(const std::string& address, const ReplayCost& cost, Clock::time_point now = Clock::now());

private:
    struct Buckets {
        double seconds, frames;
        Clock::time_point at;
    };
    void refill(Buckets& b, Clock::time_point now) const;

    std::mutex mutex_;
    double seconds_rate_, seconds_burst_, frames_rate_, frames_burst_;
    size_t max_keys_;
    std::unordered_map<std::string, Buckets> buckets_;
};

}  // namespace lb::server
