// One HTTP request and its answer, made by the network module (app/http/, built as
// loadingbay-http.so and loaded by HttpTransport when a server is set): the HTTP client and
// the TLS and compression libraries it brings stay out of runs that never go online.
#pragma once
#include <map>
#include <string>

namespace lb {

struct HttpRequest {
    std::string method = "GET";  // GET, POST or PUT
    std::string path;            // "/v1/board/top?n=10"
    std::string body;            // JSON, for POST and PUT
    std::map<std::string, std::string> headers;
};

struct HttpAnswer {
    int status = 0;  // 0: no answer
    std::string body;
    std::string error;  // why there was no answer
};

// A client of one server, kept by the transport's worker for its requests.
class HttpExchange {
public:
    virtual ~HttpExchange() = default;
    virtual HttpAnswer exchange(const HttpRequest& request) = 0;
};

// The module's one entry point, looked up by this name: a client of host:port with the same
// bound on connecting, reading and writing. The caller owns what it returns.
inline constexpr const char* kMakeHttpExchange = "lb_make_http_exchange";
using MakeHttpExchange = HttpExchange* (*)(const char* host, int port, int timeout_seconds);

}  // namespace lb
