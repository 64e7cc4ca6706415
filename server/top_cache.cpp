/*
 * Holds copies of rows in a map keyed by board and row count, behind one mutex. It never reads the
 * store: on a miss the caller reads and hands the rows to `keep`. `keep_` does not change after
 * construction, so `on()` is asked before the lock is taken.
 */
#include "server/top_cache.h"

#include <algorithm>

namespace lb::server {

TopCache::TopCache(std::chrono::milliseconds keep, std::function<Clock::time_point()> now)
    : keep_(std::max(std::chrono::milliseconds(0), keep)), now_(std::move(now)) {}

std::optional<std::vector<BoardRow>> TopCache::find(const std::string& board, int count) {
    if (!on()) return std::nullopt;
    std::lock_guard lock(mutex_);
    auto it = pages_.find({board, count});
    if (it == pages_.end()) return std::nullopt;
    // A page exactly `keep_` old is already stale, here and in `keep` alike.
    if (now_() - it->second.read >= keep_) {
        pages_.erase(it);
        return std::nullopt;
    }
    return it->second.rows;
}

void TopCache::keep(const std::string& board, int count, const std::vector<BoardRow>& rows) {
    if (!on()) return;
    const auto now = now_();
    std::lock_guard lock(mutex_);
    // Replacing a page already held does not grow the map, so nothing is evicted for it.
    if (pages_.size() >= kMaxPages && !pages_.count({board, count})) {
        // The stale ones first; when none is, the oldest.
        std::erase_if(pages_, [&](const auto& p) { return now - p.second.read >= keep_; });
        if (pages_.size() >= kMaxPages)
            pages_.erase(std::min_element(pages_.begin(), pages_.end(),
                                          [](const auto& a, const auto& b) { return a.second.read < b.second.read; }));
    }
    pages_[{board, count}] = Page{now, rows};
}

void TopCache::forget(const std::string& board) {
    if (!on()) return;
    std::lock_guard lock(mutex_);
    // The key also carries the row count, so one board may have several pages, and they all go.
    std::erase_if(pages_, [&](const auto& p) { return p.first.first == board; });
}

}  // namespace lb::server
