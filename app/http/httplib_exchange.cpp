// The network module: HttpExchange over cpp-httplib. Built alone as loadingbay-http.so, so
// only a run that talks to a server loads the HTTP library and what it links (TLS, zlib,
// brotli).
#include <httplib.h>

#include "app/http_exchange.h"

namespace lb {
namespace {

class HttplibExchange final : public HttpExchange {
public:
    HttplibExchange(const char* host, int port, int timeout_seconds) : client_(host, port) {
        client_.set_connection_timeout(timeout_seconds, 0);
        client_.set_read_timeout(timeout_seconds, 0);
        client_.set_write_timeout(timeout_seconds, 0);
        // A POST goes out as its headers and then its body: without this the body waits for the
        // server's delayed ACK of the headers, about 40 ms a request.
        client_.set_tcp_nodelay(true);
    }

    HttpAnswer exchange(const HttpRequest& r) override {
        httplib::Headers headers(r.headers.begin(), r.headers.end());
        httplib::Result res = r.method == "POST"  ? client_.Post(r.path.c_str(), headers, r.body, "application/json")
                              : r.method == "PUT" ? client_.Put(r.path.c_str(), headers, r.body, "application/json")
                                                  : client_.Get(r.path.c_str(), headers);
        HttpAnswer answer;
        if (res) {
            answer.status = res->status;
            answer.body = res->body;
        } else {
            answer.error = httplib::to_string(res.error());
        }
        return answer;
    }

private:
    httplib::Client client_;
};

}  // namespace
}  // namespace lb

extern "C" __attribute__((visibility("default"))) lb::HttpExchange* lb_make_http_exchange(const char* host, int port,
                                                                                          int timeout_seconds) {
    return new lb::HttplibExchange(host, port, timeout_seconds);
}
