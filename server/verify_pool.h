// The threads that play submitted replays, apart from the threads that serve requests, so that
// no submission ever holds up a read. A fixed number of workers take jobs from a queue of
// bounded length; a job offered when the queue is full is refused at once (the request is
// answered 503), never left to wait without end. Jobs still waiting when the pool goes are
// dropped; the ones running are finished.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lb::server {

class VerifyPool {
public:
    VerifyPool(int workers, size_t max_waiting);
    ~VerifyPool();

    // False when max_waiting jobs already wait. A job that throws is its own affair: the
    // worker goes on with the next.
    bool try_post(std::function<void()> job);

    int waiting() const;
    int busy() const;
    int alive() const;

private:
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    size_t max_waiting_;
    int busy_ = 0, alive_ = 0;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace lb::server
