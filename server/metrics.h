// What the server counts, for GET /metrics in the Prometheus text format: requests by route,
// method and status; their latency and the time replays took to verify as histograms; the
// connections open; the verification pool's queue, busy and live workers; with a shared queue
// (Redis), that queue as every process sees it and the workers alive on it; and every request
// or connection turned away, by reason. Routes are named by their pattern, never by the path a
// client sent, so the set of series stays small. Thread-safe.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

#include "server/board_store.h"

namespace lb::server {

class Metrics {
public:
    // Bucket bounds in seconds, shared by both histograms.
    static constexpr std::array<double, 14> kBuckets{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                     0.1,    0.25,  0.5,    1,     2.5,  5,     10};

    void request(const std::string& route, const std::string& method, int status, double seconds);
    void verified(double seconds);
    void refused(const std::string& reason);
    void connection_opened() { ++connections_; }
    void connection_closed() { --connections_; }

    // Gauges read when the page is drawn, outside the counters' lock (reading the shared queue
    // is a round trip): this process's pool's queue, workers busy and alive; and, with a store
    // that has a queue, that queue's figures (nothing when it could not be read).
    struct Gauges {
        int verify_queue = 0, verify_busy = 0, verify_workers_alive = 0;
        bool shared_queue = false;
        std::optional<QueueFigures> queue;
    };
    void set_gauges(std::function<Gauges()> read) {
        std::lock_guard lock(mutex_);
        gauges_ = std::move(read);
    }

    std::string text() const;
    int64_t refusals(const std::string& reason) const;

private:
    struct Histogram {
        std::array<uint64_t, kBuckets.size()> counts{};  // each bucket on its own; summed when drawn
        uint64_t count = 0;
        double sum = 0;
        void add(double seconds);
    };

    mutable std::mutex mutex_;
    std::map<std::tuple<std::string, std::string, int>, uint64_t> requests_;
    std::map<std::string, Histogram> latency_;  // by route
    Histogram verify_;
    std::map<std::string, uint64_t> refusals_;
    std::function<Gauges()> gauges_;
    std::atomic<int64_t> connections_{0};
};

}  // namespace lb::server
