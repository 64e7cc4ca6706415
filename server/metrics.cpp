/*
 * Keeps counters and histograms in maps under one mutex and draws them as Prometheus text on
 * demand. Recording calls add to an entry that appears on first use and is never removed. Drawing
 * first fetches the gauges through a callback with the mutex free, then holds it while the whole
 * page is built, so the counters on a page belong to one moment. The count of open connections is
 * atomic and stays outside the mutex.
 */
#include "server/metrics.h"

#include <sstream>

namespace lb::server {

namespace {

// A label value as the text format wants it: backslash, quote and newline escaped.
std::string label(const std::string& v) {
    std::string out;
    for (char c : v) {
        if (c == '\\' || c == '"') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

// Each value goes into the first bucket whose bound it does not exceed, bounds included: 0.003 s
// lands in the 0.005 bucket, at index 3. A value over 10 s lands in none and shows only in count
// and sum. The caller must hold the mutex.
void Metrics::Histogram::add(double seconds) {
    for (size_t i = 0; i < kBuckets.size(); ++i)
        if (seconds <= kBuckets[i]) {
            ++counts[i];
            break;
        }
    ++count;
    sum += seconds;
}

void Metrics::request(const std::string& route, const std::string& method, int status, double seconds) {
    std::lock_guard lock(mutex_);
    ++requests_[{route, method, status}];
    latency_[route].add(seconds);
}

void Metrics::verified(double seconds) {
    std::lock_guard lock(mutex_);
    verify_.add(seconds);
}

void Metrics::refused(const std::string& reason) {
    std::lock_guard lock(mutex_);
    ++refusals_[reason];
}

int64_t Metrics::refusals(const std::string& reason) const {
    std::lock_guard lock(mutex_);
    // Looked up with find, so asking for a reason never counted gives 0 and adds no series to the
    // page.
    auto it = refusals_.find(reason);
    return it == refusals_.end() ? 0 : int64_t(it->second);
}

std::string Metrics::text() const {
    std::function<Gauges()> read;
    {
        std::lock_guard lock(mutex_);
        // The callback is copied under the lock and called without it, so a slow read does not
        // block the recording calls. With no callback set the gauges are zero and the shared
        // queue's part is left out.
        read = gauges_;
    }
    const Gauges g = read ? read() : Gauges{};
    std::lock_guard lock(mutex_);
    std::ostringstream out;
    auto histogram = [&](const std::string& name, const std::string& labels, const Histogram& h) {
        const std::string sep = labels.empty() ? "" : ",";
        uint64_t below = 0;
        for (size_t i = 0; i < kBuckets.size(); ++i) {
            // The format wants running totals: counts of 2, 0 and 1 are drawn as 2, 2 and 3.
            below += h.counts[i];
            out << name << "_bucket{" << labels << sep << "le=\"" << kBuckets[i] << "\"} " << below << '\n';
        }
        // Uses count rather than the running total, so values above the last bound are included.
        out << name << "_bucket{" << labels << sep << "le=\"+Inf\"} " << h.count << '\n';
        const std::string braces = labels.empty() ? "" : "{" + labels + "}";
        out << name << "_sum" << braces << ' ' << h.sum << '\n';
        out << name << "_count" << braces << ' ' << h.count << '\n';
    };

    out << "# HELP lb_http_requests_total Requests answered, by route, method and status.\n"
           "# TYPE lb_http_requests_total counter\n";
    for (const auto& [key, n] : requests_) {
        const auto& [route, method, status] = key;
        out << "lb_http_requests_total{route=\"" << label(route) << "\",method=\"" << label(method) << "\",status=\""
            << status << "\"} " << n << '\n';
    }
    out << "# HELP lb_http_request_seconds Time from a request's first byte to its answer going out, by route.\n"
           "# TYPE lb_http_request_seconds histogram\n";
    for (const auto& [route, h] : latency_) histogram("lb_http_request_seconds", "route=\"" + label(route) + "\"", h);
    out << "# HELP lb_verify_seconds Time a replay took to verify on the verification pool.\n"
           "# TYPE lb_verify_seconds histogram\n";
    histogram("lb_verify_seconds", "", verify_);
    out << "# HELP lb_refusals_total Requests and connections turned away, by reason.\n"
           "# TYPE lb_refusals_total counter\n";
    for (const auto& [reason, n] : refusals_)
        out << "lb_refusals_total{reason=\"" << label(reason) << "\"} " << n << '\n';
    auto gauge = [&](const char* name, const char* help, int64_t value) {
        out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << " gauge\n" << name << ' ' << value << '\n';
    };
    gauge("lb_http_connections_open", "Connections open now.", connections_.load());
    gauge("lb_verify_queue_depth", "Replays waiting for a verification worker of this process.", g.verify_queue);
    gauge("lb_verify_busy", "Verification workers playing a replay now.", g.verify_busy);
    gauge("lb_verify_workers_alive", "Verification workers running.", g.verify_workers_alive);
    if (!g.shared_queue) return out.str();
    gauge("lb_queue_up", "Whether the shared queue's figures could be read (1) or not (0).", g.queue ? 1 : 0);
    // When the queue could not be read, its figures are left out rather than drawn as zeros, which
    // would look like an empty queue; lb_queue_up at 0 tells the difference.
    if (!g.queue) return out.str();
    const QueueFigures& q = *g.queue;
    gauge("lb_queue_length", "Submissions in the shared queue, waiting or being verified.", q.length);
    gauge("lb_queue_pending", "Submissions a worker took and has not finished.", q.pending);
    gauge("lb_queue_consumers", "Workers the queue's group knows (every one that ever took a submission).",
          q.consumers);
    gauge("lb_queue_workers_seen", "Workers heard from within the last day.", q.workers_seen);
    gauge("lb_queue_workers_alive", "Workers heard from within the takeover time (--claim-after).", q.workers_alive);
    return out.str();
}

}  // namespace lb::server
