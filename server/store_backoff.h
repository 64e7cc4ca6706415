// Opening a store that may not be there yet (Redis starting after the server): tried again and
// again, waiting twice as long each time up to a ceiling, with one log line for each failure,
// until it opens or `stop` is set.
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "server/board_store.h"

namespace lb::server {

struct Backoff {
    std::chrono::milliseconds first{500}, ceiling{30000};
    // How to wait (tests wait not at all); it returns early when `stop` is set.
    std::function<void(std::chrono::milliseconds)> wait;
};

// The store, or null when `stop` was set first.
std::unique_ptr<BoardStore> open_with_backoff(const std::function<std::unique_ptr<BoardStore>()>& open,
                                              const std::atomic<bool>& stop, Backoff backoff = {});

}  // namespace lb::server
