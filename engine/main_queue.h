// Work handed to the main loop: service clients post their completions here, from the main
// loop or from a thread of their own, and the engine runs them at the start of the next frame,
// before any component ticks. A callback posted while the queue runs waits for the frame after,
// so a callback never runs inside the call that posted it.
#pragma once
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace lb {

class MainQueue {
public:
    void post(std::function<void()> fn) {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_.push_back(std::move(fn));
    }
    // Runs what was posted before this call, in order.
    void run() {
        std::vector<std::function<void()>> now;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            now.swap(queued_);
        }
        for (auto& fn : now) fn();
    }
    bool empty() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return queued_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queued_;
};

}  // namespace lb
