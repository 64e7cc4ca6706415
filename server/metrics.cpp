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
    auto it = refusals_.find(reason);
    return it == refusals_.end() ? 0 : int64_t(it->second);
}

std::string Metrics::text() const {
    std::lock_guard lock(mutex_);
    std::ostringstream out;
    auto histogram = [&](const std::string& name, const std::string& labels, const Histogram& h) {
        const std::string sep = labels.empty() ? "" : ",";
        uint64_t below = 0;
        for (size_t i = 0; i < kBuckets.size(); ++i) {
            below += h.counts[i];
            out << name << "_bucket{" << labels << sep << "le=\"" << kBuckets[i] << "\"} " << below << '\n';
        }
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
    out << "# HELP lb_http_connections_open Connections open now.\n"
           "# TYPE lb_http_connections_open gauge\n"
        << "lb_http_connections_open " << connections_.load() << '\n';
    const Gauges g = gauges_ ? gauges_() : Gauges{};
    out << "# HELP lb_verify_queue_depth Replays waiting for a verification worker.\n"
           "# TYPE lb_verify_queue_depth gauge\n"
        << "lb_verify_queue_depth " << g.verify_queue << '\n'
        << "# HELP lb_verify_busy Verification workers playing a replay now.\n"
           "# TYPE lb_verify_busy gauge\n"
        << "lb_verify_busy " << g.verify_busy << '\n'
        << "# HELP lb_verify_workers_alive Verification workers running.\n"
           "# TYPE lb_verify_workers_alive gauge\n"
        << "lb_verify_workers_alive " << g.verify_workers_alive << '\n';
    return out.str();
}

}  // namespace lb::server
