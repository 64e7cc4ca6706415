#include "server/verify_pool.h"

#include <algorithm>

namespace lb::server {

VerifyPool::VerifyPool(int workers, size_t max_waiting) : max_waiting_(max_waiting) {
    for (int i = 0; i < std::max(1, workers); ++i) workers_.emplace_back([this] { work(); });
}

VerifyPool::~VerifyPool() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        dropped.swap(jobs_);
    }
    wake_.notify_all();
    for (auto& w : workers_) w.join();
}

bool VerifyPool::try_post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        // A job an idle worker is about to take does not wait: only those beyond them count.
        const size_t idle = workers_.size() - size_t(busy_);
        if (stop_ || jobs_.size() >= idle + max_waiting_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void VerifyPool::work() {
    std::unique_lock lock(mutex_);
    ++alive_;
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
        if (stop_) break;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        ++busy_;
        lock.unlock();
        try {
            job();
        } catch (...) {
            // the job answers its own request; nothing is left to do for it here
        }
        job = nullptr;
        lock.lock();
        --busy_;
    }
    --alive_;
}

int VerifyPool::waiting() const {
    std::lock_guard lock(mutex_);
    const size_t idle = workers_.size() - size_t(busy_);
    return jobs_.size() > idle ? int(jobs_.size() - idle) : 0;
}
int VerifyPool::busy() const {
    std::lock_guard lock(mutex_);
    return busy_;
}
int VerifyPool::alive() const {
    std::lock_guard lock(mutex_);
    return alive_;
}

}  // namespace lb::server
