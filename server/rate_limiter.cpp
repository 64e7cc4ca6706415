/*
 * Charges each allowed request one token from its key's bucket, refilled from the time passed
 * since the last call, not by a timer. A new key starts full, and a full table is thinned before
 * the key goes in. All of it runs under one lock.
 */
#include "server/rate_limiter.h"

#include <algorithm>
#include <vector>

namespace lb::server {

bool RateLimiter::allow(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        if (buckets_.size() >= max_keys_) forget_some(now);
        it = buckets_.emplace(key, Bucket{burst_, now}).first;
    }
    Bucket& b = it->second;
    const double elapsed = std::chrono::duration<double>(now - b.at).count();
    // A caller that waited for the lock may bring an older time: nothing is refilled and the
    // stored time stays.
    if (elapsed > 0) {
        b.tokens = std::min(burst_, b.tokens + elapsed * per_second_);
        b.at = now;
    }
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

// Full buckets carry no information: drop them; if none is full, drop the stalest half.
void RateLimiter::forget_some(Clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        const double refill = std::chrono::duration<double>(now - it->second.at).count() * per_second_;
        it = it->second.tokens + refill >= burst_ ? buckets_.erase(it) : std::next(it);
    }
    if (buckets_.size() < max_keys_) return;
    std::vector<Clock::time_point> ages;
    for (auto& [k, b] : buckets_) ages.push_back(b.at);
    // Of times 1, 2, 3, 4 the middle is 3, so 1 to 3 go.
    auto mid = ages.begin() + ages.size() / 2;
    std::nth_element(ages.begin(), mid, ages.end());
    const auto cut = *mid;
    for (auto it = buckets_.begin(); it != buckets_.end();)
        it = it->second.at <= cut ? buckets_.erase(it) : std::next(it);
}

}  // namespace lb::server
