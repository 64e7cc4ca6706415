// The board's first rows as last read, for a moment: the page every player's title screen asks
// for, so that a thousand players asking it cost the store one read in that moment instead of a
// thousand round trips (redis_board_store.h; the SQLite board reads in the process and has no
// need). A page is kept for `keep` and given to every ask within it; a best offered through the
// same process forgets its board's pages at once. At most kMaxPages pages are kept; past that
// the oldest go. Thread-safe.
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/board_store.h"

namespace lb::server {

class TopCache {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t kMaxPages = 256;

    // `keep` 0: nothing is kept. `now`: the clock (tests set it).
    explicit TopCache(std::chrono::milliseconds keep, std::function<Clock::time_point()> now = Clock::now);

    std::optional<std::vector<BoardRow>> find(const std::string& board, int count);
    void keep(const std::string& board, int count, const std::vector<BoardRow>& rows);
    void forget(const std::string& board);
    bool on() const { return keep_.count() > 0; }

private:
    struct Page {
        Clock::time_point read;
        std::vector<BoardRow> rows;
    };
    std::chrono::milliseconds keep_;
    std::function<Clock::time_point()> now_;
    std::mutex mutex_;
    std::map<std::pair<std::string, int>, Page> pages_;
};

}  // namespace lb::server
