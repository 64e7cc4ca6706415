/*
 * Builds a complete timestamped line first, then hands it to the sink or standard error under one
 * mutex, so lines from several threads do not mix.
 */
#include "server/server_log.h"

#include <ctime>
#include <iostream>
#include <mutex>

namespace lb::server {

namespace {

// Also held while the sink runs, so a sink must not log or replace itself: the mutex is not
// recursive.
std::mutex g_mutex;
std::function<void(const std::string&)> g_sink;

// Replaces character by character, so "\r\n" becomes two spaces.
std::string one_line(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) out += (c == '\n' || c == '\r') ? ' ' : c;
    return out;
}

std::string utc_now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace

void log_line(const std::string& text) {
    const std::string line = utc_now() + " loadingbay-server: " + one_line(text);
    std::lock_guard lock(g_mutex);
    if (g_sink)
        g_sink(line);
    else
        std::cerr << line << std::endl;
}

void log_failure(const std::string& what, const std::string& cause) { log_line(what + ": " + cause); }

void set_log_sink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

}  // namespace lb::server
