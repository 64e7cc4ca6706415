/*
 * Reduces a server address to a checked host and port. Both public functions deal with the scheme
 * and leave the rest to `host_and_port`, which lets through only letters, digits, dots and hyphens
 * as a host.
 */
#include "app/server_address.h"

#include <cctype>
#include <charconv>

namespace lb {
namespace {

// "host[:port]" with nothing else around it.
bool host_and_port(std::string rest, int default_port, std::string& host, int& port) {
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    // Trailing slashes are already gone, so "host/" passes and "host/path" is refused.
    if (rest.empty() || rest.find('/') != std::string::npos) return false;
    port = default_port;
    const auto colon = rest.rfind(':');
    if (colon != std::string::npos) {
        const std::string digits = rest.substr(colon + 1);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        // `from_chars` stops at the first character that is no digit, so "80x" parses as 80 and
        // only the test of `end` refuses it.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535)
            return false;
        rest = rest.substr(0, colon);
    }
    // The split was at the last colon, so "a:1:80" leaves "a:1" here and its colon refuses it, as
    // '@', '?' and '#' would be.
    for (char c : rest)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
    host = rest;
    return !host.empty();
}

}  // namespace

bool parse_server_address(const std::string& address, std::string& host, int& port) {
    std::string rest = address;
    if (rest.rfind("http://", 0) == 0) rest = rest.substr(7);
    if (rest.find("://") != std::string::npos) return false;
    return host_and_port(rest, 80, host, port);
}

bool parse_browser_server(const std::string& address, std::string& base) {
    std::string scheme;
    for (const char* s : {"http", "https"})
        if (address.rfind(std::string(s) + "://", 0) == 0) scheme = s;
    if (scheme.empty()) return false;
    std::string host;
    int port = 0;
    if (!host_and_port(address.substr(scheme.size() + 3), scheme == "https" ? 443 : 80, host, port)) return false;
    base = scheme + "://" + host + ":" + std::to_string(port);
    return true;
}

}  // namespace lb
