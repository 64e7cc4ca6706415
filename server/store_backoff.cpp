/*
 * Calls the opener in a loop on the caller's own thread until it returns without throwing or
 * `stop` is seen. A std::exception is logged and retried; anything else thrown leaves the
 * function.
 */
#include "server/store_backoff.h"

#include <algorithm>
#include <thread>

#include "server/server_log.h"

namespace lb::server {

std::unique_ptr<BoardStore> open_with_backoff(const std::function<std::unique_ptr<BoardStore>()>& open,
                                              const std::atomic<bool>& stop, Backoff backoff) {
    auto delay = backoff.first;
    bool failed_before = false;
    while (!stop) {
        try {
            auto store = open();
            if (failed_before) log_line("the store answers again");
            return store;
        } catch (const std::exception& e) {
            log_failure("cannot open the store, trying again in " + std::to_string(delay.count()) + " ms", e.what());
        }
        failed_before = true;
        if (backoff.wait) {
            backoff.wait(delay);
        } else {
            // Slept in slices of 100 ms, so that a stop is noticed after about one slice even when
            // the delay has grown long.
            for (auto waited = std::chrono::milliseconds(0); waited < delay && !stop;
                 waited += std::chrono::milliseconds(100))
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // With the default values: 500, 1000, 2000, up to 16000, then 32000 is cut to 30000 and
        // stays there.
        delay = std::min(backoff.ceiling, delay * 2);
    }
    return nullptr;
}

}  // namespace lb::server
