// Requests a key (a player id, an address) may make: a bucket of `burst` that refills at `per_second`.
// Thread-safe; the table of keys is bounded (the oldest-refilled keys are forgotten first), so
// a flood of new addresses costs memory only up to max_keys.
#pragma once
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace lb::server {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    RateLimiter(double per_second, double burst, size_t max_keys = 100000)
        : per_second_(per_second), burst_(burst), max_keys_(max_keys) {}
    // True and one token taken, or false when the key has none left.
    bool allow(const std::string& key, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    void forget_some(Clock::time_point now);

    std::mutex mutex_;
    double per_second_, burst_;
    size_t max_keys_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace lb::server
