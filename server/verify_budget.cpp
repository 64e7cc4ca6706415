/*
 * Prices a replay by decoding it, without playing it, and charges that price to the address that
 * sent it. `spend` finds or creates the address's two buckets, refills them for the time passed,
 * then takes the cost or refuses. The table is pruned only when a new address arrives and it is
 * full. One mutex covers all of this.
 */
#include "server/verify_budget.h"

#include <algorithm>
#include <vector>

namespace lb::server {

std::optional<ReplayCost> replay_cost(const std::string& replay_bytes, const ReplayLimits& limits) {
    Replay replay;
    std::string error;
    if (!decode_replay(reinterpret_cast<const uint8_t*>(replay_bytes.data()), replay_bytes.size(), replay, error,
                       limits))
        return std::nullopt;
    return ReplayCost{replay.frame_count(), replay.game_seconds()};
}

VerifyBudget::VerifyBudget(double seconds_per_second, double seconds_burst, double frames_per_second,
                           double frames_burst, size_t max_keys)
    : seconds_rate_(seconds_per_second),
      seconds_burst_(seconds_burst),
      frames_rate_(frames_per_second),
      frames_burst_(frames_burst),
      max_keys_(max_keys) {}

void VerifyBudget::refill(Buckets& b, Clock::time_point now) const {
    const double elapsed = std::chrono::duration<double>(now - b.at).count();
    // `now` may have been taken before another thread's later call got the lock. Moving `at` back
    // would then pay the same stretch of time twice.
    if (elapsed <= 0) return;
    b.seconds = std::min(seconds_burst_, b.seconds + elapsed * seconds_rate_);
    b.frames = std::min(frames_burst_, b.frames + elapsed * frames_rate_);
    b.at = now;
}

bool VerifyBudget::spend(const std::string& address, const ReplayCost& cost, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(address);
    if (it == buckets_.end()) {
        if (buckets_.size() >= max_keys_) {
            // Full buckets say nothing: forget them; if none is full, the stalest half.
            for (auto b = buckets_.begin(); b != buckets_.end();) {
                // Refilled on a copy, since `b.at` must keep the time of last use for the age
                // comparison below. Dropping a full entry loses nothing: a new one starts full
                // too.
                Buckets later = b->second;
                refill(later, now);
                const bool full = later.seconds >= seconds_burst_ && later.frames >= frames_burst_;
                b = full ? buckets_.erase(b) : std::next(b);
            }
            if (buckets_.size() >= max_keys_) {
                std::vector<Clock::time_point> ages;
                for (auto& [k, b] : buckets_) ages.push_back(b.at);
                auto mid = ages.begin() + ages.size() / 2;
                std::nth_element(ages.begin(), mid, ages.end());
                // Entries as old as the middle one go as well, so room is always made: of 4
                // different ages, `mid` is the third and 3 entries are dropped.
                for (auto b = buckets_.begin(); b != buckets_.end();)
                    b = b->second.at <= *mid ? buckets_.erase(b) : std::next(b);
            }
        }
        it = buckets_.emplace(address, Buckets{seconds_burst_, frames_burst_, now}).first;
    }
    Buckets& b = it->second;
    refill(b, now);
    if (b.seconds <= 0 || b.frames <= 0) return false;
    // The balance may go below zero: with 10 seconds left, a 600-second replay leaves -590, and at
    // 2 seconds per second the address is refused for the next 295.
    b.seconds -= cost.game_seconds;
    b.frames -= double(cost.frames);
    return true;
}

}  // namespace lb::server
