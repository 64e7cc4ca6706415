// The leaderboard server's address as the shells are given it: `--server` on the command line
// (desktop, headless) or the page's setting (browser). Anything but a plain host and port is
// refused, so an address can never carry a path, a query, a login or another scheme along.
#pragma once
#include <string>

namespace lb {

// "http://host:port" or "host:port" (port 80 when left out); false for anything else,
// including https (put the server behind a proxy that the platform's own stack reaches).
bool parse_server_address(const std::string& address, std::string& host, int& port);

// The browser's form: "http://" or "https://" then host[:port] (the browser speaks TLS
// itself); `base` becomes "scheme://host:port" to put a route after. False for anything else.
bool parse_browser_server(const std::string& address, std::string& base);

}  // namespace lb
