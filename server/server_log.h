// The server's log: one line on standard error for every failure, with its cause, so an
// operator reading it knows what broke (the SQLite error of a full disk, Redis away). A cause
// of several lines is folded into one. Tests can take the lines instead.
#pragma once
#include <functional>
#include <string>

namespace lb::server {

// "loadingbay-server: <what>: <cause>" with the time in UTC in front.
void log_failure(const std::string& what, const std::string& cause);
// Any other line worth an operator's eye (a start, a recovery).
void log_line(const std::string& text);

// Where the lines go instead of standard error (tests); empty: standard error again.
void set_log_sink(std::function<void(const std::string&)> sink);

}  // namespace lb::server
