// The board's HTTP/1.1 server: event-driven (Boost.Beast on Asio), so a connection costs a
// socket and a little memory, never a thread. A few serving threads run every connection;
// a connection that is slow or idle holds none of them.
//
// Every request is bounded as a whole: from its first byte, its headers and body must have
// arrived within the request deadline, and its answer must have gone within the write
// deadline. Between requests a keep-alive connection may sit idle for the idle timeout. One
// address may hold at most so many connections, and the server at most so many in all; a
// connection over either cap is answered 503 and closed at once. Answers go out in one write,
// with TCP_NODELAY.
//
// Routes are a method and a regular expression over the decoded path. A handler runs on a
// serving thread; one with costly work (a replay to verify) leaves it in its response
// (finish_elsewhere), which goes to `offload` to run elsewhere (the verification pool), or is
// answered 503 when that is full; the answer is written when it is done. A handler that
// throws is answered 500, and its cause goes to the log.
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lb::server {

class Metrics;

namespace http {

struct Request {
    std::string method;       // "GET", "POST", ...
    std::string path;         // decoded, without the query
    std::string remote_addr;  // the connection's own address
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::vector<std::pair<std::string, std::string>> params;   // the query, decoded
    std::vector<std::string> matches;                          // the route's groups; [0] the whole path

    bool has_header(const std::string& name) const;
    std::string get_header_value(const std::string& name) const;  // empty when absent
    bool has_param(const std::string& key) const;
    std::string get_param_value(const std::string& key) const;
};

struct Response {
    int status = 200;
    std::string body;
    std::string content_type;
    std::vector<std::pair<std::string, std::string>> headers;

    void set_header(const std::string& name, const std::string& value);
    void set_content(std::string text, const std::string& type);

    // The rest of the answer is work to do off the serving threads (a replay to verify): the
    // server hands it to its offload, and writes the answer when it is done.
    void finish_elsewhere(std::function<void(Response&)> work) { elsewhere = std::move(work); }
    std::function<void(Response&)> elsewhere;
};

struct ServeLimits {
    size_t max_body_bytes = 400 * 1024;
    size_t max_header_bytes = 16 * 1024;
    size_t max_target_bytes = 8 * 1024;
    std::chrono::milliseconds request_deadline{5000}, write_deadline{5000}, idle_timeout{10000};
    int connections_per_address = 64;
    int max_connections = 10000;
    int threads = 4;
};

class Server {
public:
    using Handler = std::function<void(const Request&, Response&)>;
    // Looks at a request before its route: true when it answered it (a refusal, a preflight).
    // Runs once the headers are in, before the body is read; `req.body` is still empty.
    using Gate = std::function<bool(const Request&, Response&)>;
    // Runs a costly route's job elsewhere; false when it cannot take one more.
    using Offload = std::function<bool(std::function<void()>)>;

    Server(ServeLimits limits, Metrics& metrics);
    ~Server();

    // `name` is the route as the metrics and the log name it ("/v1/players/{id}/best").
    void route(const std::string& method, const std::string& pattern, const std::string& name, Handler handler);
    // The same, named by the pattern with each group shown as {id} ("/v1/players/{id}/best").
    void Get(const std::string& pattern, Handler handler) {
        route("GET", pattern, name_of(pattern), std::move(handler));
    }
    void Post(const std::string& pattern, Handler handler) {
        route("POST", pattern, name_of(pattern), std::move(handler));
    }
    void Put(const std::string& pattern, Handler handler) {
        route("PUT", pattern, name_of(pattern), std::move(handler));
    }
    static std::string name_of(const std::string& pattern);
    void set_gate(Gate gate);
    void set_offload(Offload offload);

    // Binds (port 0: a free one); the port, or -1 when the address cannot be bound.
    int bind(const std::string& host, int port);
    // Serves on the calling thread and limits.threads - 1 more until stop().
    void serve();
    void stop();
    bool running() const { return running_; }

    struct State;

private:
    std::unique_ptr<State> state_;
    std::atomic<bool> running_{false};
};

}  // namespace http
}  // namespace lb::server
