/*
 * Serves HTTP/1.1 with Boost.Beast on one io_context run by a few threads. The accept loop counts
 * each new socket against the caps and hands it to a connection object, which stays alive through
 * the shared_ptr its pending handlers hold. A request passes through header read, route lookup,
 * gate, body read and handler, and its answer goes out in one write, after which the connection
 * waits again or closes. Costly work goes through the offload and comes back to the connection's
 * strand. Routes, gate and offload are read without a lock, so they must be set before serving
 * starts.
 */
#include "server/http_server.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "server/metrics.h"
#include "server/path_pattern.h"
#include "server/server_log.h"

namespace lb::server::http {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// The cast to unsigned char matters: std::tolower is undefined for a negative char, which a byte
// above 127 is where char is signed.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX escapes decoded (and '+' as a space in a query); a broken escape stays as it is.
std::string url_decode(std::string_view s, bool plus_is_space) {
    // One pass, so a decoded character is never decoded again: "%2541" gives "%41", not "A". The
    // bound i + 2 < size lets an escape end the string, as "%41" does with i = 0 and size 3, while
    // "%4" is copied as it is.
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = hex_digit(s[i + 1]), lo = hex_digit(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += plus_is_space && s[i] == '+' ? ' ' : s[i];
    }
    return out;
}

// The text is split at '&' and at the first '=' before it is decoded, so an escaped %26 or %3D
// stays part of its name or value. For example "a=1&&b&c=x%3Dy" gives (a, 1), (b, empty) and (c,
// x=y). Repeated keys are kept in order.
std::vector<std::pair<std::string, std::string>> parse_query(std::string_view q) {
    std::vector<std::pair<std::string, std::string>> out;
    while (!q.empty()) {
        const size_t amp = q.find('&');
        std::string_view part = q.substr(0, amp);
        q = amp == std::string_view::npos ? std::string_view() : q.substr(amp + 1);
        if (part.empty()) continue;
        const size_t eq = part.find('=');
        out.emplace_back(url_decode(part.substr(0, eq), true),
                         eq == std::string_view::npos ? std::string() : url_decode(part.substr(eq + 1), true));
    }
    return out;
}

}  // namespace

// Only the sought name is lowered here: the stored names must be in lower case already, as
// on_header makes them.
bool Request::has_header(const std::string& name) const {
    const std::string key = lower(name);
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return h.first == key; });
}

// The first of several headers with the same name wins. An empty value looks the same as an absent
// header; has_header tells the two apart.
std::string Request::get_header_value(const std::string& name) const {
    const std::string key = lower(name);
    for (const auto& [k, v] : headers)
        if (k == key) return v;
    return {};
}

bool Request::has_param(const std::string& key) const {
    return std::any_of(params.begin(), params.end(), [&](const auto& p) { return p.first == key; });
}

// The first of repeated keys wins, and case counts: for "?n=1&n=2" asking for "n" gives "1" and
// asking for "N" gives nothing.
std::string Request::get_param_value(const std::string& key) const {
    for (const auto& [k, v] : params)
        if (k == key) return v;
    return {};
}

// Names are compared without case, so setting "retry-after" after "Retry-After" replaces the value
// and keeps the first spelling.
void Response::set_header(const std::string& name, const std::string& value) {
    for (auto& h : headers)
        if (lower(h.first) == lower(name)) {
            h.second = value;
            return;
        }
    headers.emplace_back(name, value);
}

void Response::set_content(std::string text, const std::string& type) {
    body = std::move(text);
    content_type = type;
}

// What the connections share. Each session holds a plain pointer to this, so it must outlive them.
struct Server::State {
    struct Route {
        std::string method, name;
        PathPattern pattern;
        Handler handler;
    };

    ServeLimits limits;
    Metrics& metrics;
    std::vector<Route> routes;
    Gate gate;
    Offload offload;
    std::mutex mutex;  // guards the counts of connections
    // Holds only addresses with a connection open: an entry that falls to zero is erased, so the
    // map does not grow with every address ever seen.
    std::map<std::string, int> per_address;
    int open = 0;
    // Last, so that they go first: the connections still in the queue end while the rest is here.
    net::io_context ioc;
    tcp::acceptor acceptor{ioc};

    State(ServeLimits l, Metrics& m) : limits(l), metrics(m) {}

    // True and the connection counted, or false when a cap is reached.
    bool admit(const std::string& address, std::string& why) {
        std::lock_guard lock(mutex);
        if (open >= limits.max_connections) {
            why = "connections";
            return false;
        }
        int& n = per_address[address];
        // With a cap of 64, a connection that finds n at 63 is admitted and makes it 64; the next
        // is refused. With a cap of zero, operator[] has just made an entry that no release would
        // remove, so it is erased here.
        if (n >= limits.connections_per_address) {
            if (n == 0) per_address.erase(address);
            why = "connections_per_address";
            return false;
        }
        ++n;
        ++open;
        return true;
    }
    // Undoes one successful admit and must run once for each. The Session destructor does it, so a
    // socket that was turned away, and has no Session, never gets here.
    void release(const std::string& address) {
        std::lock_guard lock(mutex);
        --open;
        auto it = per_address.find(address);
        if (it != per_address.end() && --it->second <= 0) per_address.erase(it);
    }

    void accept();
};

namespace {

// One connection: wait for a request (idle timeout), read it whole (request deadline), answer
// it (write deadline), again while both sides keep the connection alive.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, Server::State* state, std::string address)
        : stream_(std::move(socket)), state_(state), address_(std::move(address)) {
        state_->metrics.connection_opened();
    }
    ~Session() {
        state_->release(address_);
        state_->metrics.connection_closed();
    }

    // Kept out of the constructor because shared_from_this works only once a shared_ptr owns the
    // object.
    void start() {
        beast::error_code ec;
        stream_.socket().set_option(tcp::no_delay(true), ec);
        first_ = true;
        wait_for_request();
    }

private:
    const ServeLimits& limits() const { return state_->limits; }

    // A new connection gets the request deadline for its first byte; a kept-alive one the idle
    // timeout. Bytes already read (a pipelined request) start the next request at once.
    void wait_for_request() {
        if (buffer_.size() > 0) return read_header();
        stream_.expires_after(first_ ? limits().request_deadline : limits().idle_timeout);
        auto space = buffer_.prepare(4096);
        // The captured shared_ptr keeps the session alive. When a handler ends without starting
        // another operation, the last copy goes and the destructor gives the connection's place
        // back.
        stream_.async_read_some(space, [self = shared_from_this()](beast::error_code ec, size_t n) {
            if (ec) return self->close(ec == beast::error::timeout ? "idle_timeout" : nullptr);
            self->buffer_.commit(n);
            self->read_header();
        });
    }

    void read_header() {
        // The measured latency and the request deadline both start here, once bytes are in, so
        // idle time between requests is not counted.
        started_ = Clock::now();
        req_ = Request{};
        route_name_ = "(unread)";
        first_ = false;
        // A parser reads a single message, so each request gets a new one; bytes beyond that
        // message stay in buffer_ for the next.
        parser_.emplace();
        parser_->header_limit(std::uint32_t(limits().max_header_bytes));
        parser_->body_limit(std::uint64_t(limits().max_body_bytes));
        stream_.expires_after(limits().request_deadline);
        bhttp::async_read_header(stream_, buffer_, *parser_,
                                 [self = shared_from_this()](beast::error_code ec, size_t) { self->on_header(ec); });
    }

    void on_header(beast::error_code ec) {
        if (ec) return refuse_unread(ec);
        const auto& msg = parser_->get();
        req_.method = std::string(msg.method_string());
        const std::string_view target(msg.target().data(), msg.target().size());
        if (target.size() > limits().max_target_bytes)
            return answer_and_close(414, "uri_too_long", "the path is too long");
        // Split before decoding, so an escaped %3F stays in the path. An escaped %2F becomes a
        // slash before routes are matched: "/a%2Fb" is matched as "/a/b".
        const size_t q = target.find('?');
        req_.path = url_decode(target.substr(0, q), false);
        if (q != std::string_view::npos) req_.params = parse_query(target.substr(q + 1));
        req_.remote_addr = address_;
        for (const auto& f : msg)
            req_.headers.emplace_back(lower(std::string(f.name_string())), std::string(f.value()));
        keep_alive_ = msg.keep_alive();
        find_route();

        res_ = Response{};
        const bool waits_to_continue = lower(std::string(msg[bhttp::field::expect])) == "100-continue";
        // When the gate returns false, what it wrote stays in res_, so headers it sets also reach
        // the handler and its answer.
        answered_ = state_->gate && state_->gate(req_, res_);
        if (answered_) {
            // Refused (or a preflight) on its headers. A client waiting to be told to continue
            // sends no body and is answered at once; any other's body is read and dropped.
            if (!waits_to_continue) return read_body();
            // The parser still expects a body, and one sent after all would be read as the next
            // request, so the connection must end.
            keep_alive_ = false;
            return write();
        }
        if (waits_to_continue) {
            // The handler holds this interim answer until it is sent. It bypasses write(), which
            // would count it as the request's answer.
            auto cont = std::make_shared<bhttp::response<bhttp::empty_body>>(bhttp::status::continue_, 11);
            stream_.expires_after(limits().write_deadline);
            return bhttp::async_write(stream_, *cont,
                                      [self = shared_from_this(), cont](beast::error_code wrote, size_t) {
                                          if (wrote) return self->close(nullptr);
                                          self->read_body();
                                      });
        }
        read_body();
    }

    void read_body() {
        // A request without a body is done already, and no further read is started.
        if (parser_->is_done()) return answered_ ? write() : dispatch();
        // Only the rest of the deadline: if the headers took 1200 ms of 5000, the body gets 3800.
        stream_.expires_after(limits().request_deadline - (Clock::now() - started_));
        bhttp::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->refuse_unread(ec);
            self->answered_ ? self->write() : self->dispatch();
        });
    }

    // A request that could not be read whole: too large, malformed, or too slow.
    void refuse_unread(beast::error_code ec) {
        if (ec == bhttp::error::body_limit) return answer_and_close(413, "body_too_large", "the request is too large");
        if (ec == bhttp::error::header_limit) {
            // A request line longer than the limit is a path too long; else the headers are too many.
            const std::string_view seen(static_cast<const char*>(buffer_.data().data()), buffer_.size());
            const bool long_line = seen.find("\r\n") == std::string_view::npos;
            return long_line ? answer_and_close(414, "uri_too_long", "the path is too long")
                             : answer_and_close(431, "headers_too_large", "the headers are too large");
        }
        // A client that is too slow or gone gets no answer, only the close, and just the slow one
        // is counted as a refusal.
        if (ec == beast::error::timeout) return close("request_deadline");
        if (ec == net::error::eof || ec == bhttp::error::end_of_stream || ec == net::error::connection_reset)
            return close(nullptr);
        answer_and_close(400, "malformed", "bad request");
    }

    // The route of the request, known from its headers, so that a refusal is counted under it too.
    void find_route() {
        // Routes are tried in the order they were registered and the first to fit both path and
        // method wins, so a narrow pattern must come before a broad one. A match on the path alone
        // keeps searching; if no method fits, the request is counted as "(method)", though
        // dispatch answers 404.
        found_ = nullptr;
        bool path_known = false;
        for (const auto& r : state_->routes) {
            auto m = r.pattern.match(req_.path);
            if (!m) continue;
            path_known = true;
            if (r.method != req_.method) continue;
            // Points into the routes vector, which therefore must not grow while requests are
            // served.
            found_ = &r;
            req_.matches = std::move(*m);
            break;
        }
        route_name_ = found_ ? found_->name : path_known ? "(method)" : "(none)";
    }

    void dispatch() {
        req_.body = std::move(parser_->get().body());
        if (!found_) {
            error(res_, 404, "no such route");
            return write();
        }
        // If the handler throws, run replaces res_ whole, which also drops any work left in
        // elsewhere, so the 500 is written at once.
        run([&] { found_->handler(req_, res_); });
        if (!res_.elsewhere) return write();
        // The costly rest runs elsewhere; its answer is written back on this connection's strand.
        auto self = shared_from_this();
        // No operation is pending on the stream while the work waits and runs, so the other thread
        // has res_ to itself and no deadline counts until write() sets one. The job holds self,
        // which keeps the session alive meanwhile.
        const bool taken = state_->offload && state_->offload([self] {
            // Taken out of res_ first, since the work is given res_ to change and run may replace
            // it whole.
            auto work = std::move(self->res_.elsewhere);
            self->res_.elsewhere = nullptr;
            self->run([&] { work(self->res_); });
            net::dispatch(self->stream_.get_executor(), [self] { self->write(); });
        });
        if (!taken) {
            state_->metrics.refused("verify_queue_full");
            // Starts afresh, so that nothing the handler wrote goes out with the 503.
            res_ = Response{};
            res_.set_header("Retry-After", "5");
            error(res_, 503, "the board is busy verifying games; try again in a few seconds");
            write();
        }
    }

    // A handler's work; an exception is answered 500 and logged with its cause.
    template <class Work>
    void run(Work&& work) {
        // An exception let through on a serving thread would come out of the io_context's run()
        // and end that thread's loop.
        try {
            work();
            return;
        } catch (const std::exception& e) {
            log_failure(req_.method + " " + route_name_, e.what());
        } catch (...) {
            log_failure(req_.method + " " + route_name_, "an unknown exception");
        }
        res_ = Response{};
        error(res_, 500, "the board is unavailable");
    }

    // Builds the JSON by hand and escapes only double quotes, so the text must hold no backslash
    // or control character; the callers here pass fixed texts.
    static void error(Response& res, int status, const std::string& why) {
        res.status = status;
        res.set_header("Cache-Control", "no-store");
        res.set_header("X-Content-Type-Options", "nosniff");
        std::string text = "{\"error\":\"";
        for (char c : why) text += c == '"' ? std::string("\\\"") : std::string(1, c);
        res.set_content(text + "\"}", "application/json");
    }

    // The refusal is counted by its reason here and the answer as a request in write(). Part of
    // the request may be unread and would be taken for a new one, so the connection is not kept.
    void answer_and_close(int status, const char* reason, const std::string& why) {
        state_->metrics.refused(reason);
        if (req_.method.empty()) req_.method = "?";
        res_ = Response{};
        error(res_, status, why);
        keep_alive_ = false;
        write();
    }

    void write() {
        // async_write does not copy the message, so the handler's shared_ptr must hold it until
        // the write is over.
        auto msg = std::make_shared<bhttp::response<bhttp::string_body>>();
        msg->version(11);
        msg->result(unsigned(res_.status));
        for (const auto& [k, v] : res_.headers) msg->set(k, v);
        // Set after the other headers, so that content_type wins over a Content-Type among them.
        if (!res_.content_type.empty()) msg->set(bhttp::field::content_type, res_.content_type);
        msg->body() = std::move(res_.body);
        msg->keep_alive(keep_alive_);
        // Works out Content-Length from the body, so the body must be in place by now.
        msg->prepare_payload();
        // Counted as it goes out, so that a client that has its answer finds it counted.
        state_->metrics.request(route_name_, req_.method.empty() ? "?" : req_.method, res_.status,
                                std::chrono::duration<double>(Clock::now() - started_).count());
        stream_.expires_after(limits().write_deadline);
        bhttp::async_write(stream_, *msg, [self = shared_from_this(), msg](beast::error_code ec, size_t) {
            if (ec) return self->close(ec == beast::error::timeout ? "write_deadline" : nullptr);
            if (!self->keep_alive_) return self->linger_close();
            self->route_name_.clear();
            self->wait_for_request();
        });
    }

    // After an answer that ends the connection: the sending side is shut, and what the client
    // still sends (the rest of a body too large) is read and dropped for a little while, so
    // that the answer reaches it rather than a reset.
    void linger_close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.expires_after(
            std::min<std::chrono::milliseconds>(limits().request_deadline, std::chrono::milliseconds(2000)));
        // By default this allows 2000 ms, the smaller of the two times, and 819200 bytes. The
        // deadline is set once, so it covers all of drain's reads together.
        drain(size_t(limits().max_body_bytes) * 2);
    }
    // Reads over the same cleared buffer each time, so memory stays flat however much arrives. The
    // client closing, an error, the deadline or a spent budget ends it.
    void drain(size_t budget) {
        buffer_.clear();
        auto space = buffer_.prepare(16384);
        stream_.async_read_some(space, [self = shared_from_this(), budget](beast::error_code ec, size_t n) {
            if (ec || n >= budget) return self->close(nullptr);
            self->drain(budget - n);
        });
    }

    // A null reason means an ending that is no refusal, such as the client leaving.
    void close(const char* reason) {
        if (reason) state_->metrics.refused(reason);
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.socket().close(ec);
    }

    beast::tcp_stream stream_;
    Server::State* state_;
    std::string address_;
    beast::flat_buffer buffer_;
    std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
    Request req_;
    Response res_;
    const Server::State::Route* found_ = nullptr;
    std::string route_name_;
    bool keep_alive_ = true, first_ = true, answered_ = false;
    Clock::time_point started_ = Clock::now();
};

// The answer of a connection over a cap: written once without waiting, and closed.
void turn_away(tcp::socket& socket) {
    static const char kBusy[] =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nRetry-After: 5\r\n"
        "Connection: close\r\nContent-Length: 48\r\n\r\n{\"error\":\"too many connections from this address\"}";
    beast::error_code ec;
    // Non-blocking, because this runs inside the accept handler, where a client that does not read
    // would hold up the next accept. Errors are ignored, as the socket is closed anyway.
    socket.non_blocking(true, ec);
    socket.send(net::buffer(kBusy, sizeof kBusy - 1), 0, ec);
    socket.shutdown(tcp::socket::shutdown_send, ec);
    socket.close(ec);
}

}  // namespace

void Server::State::accept() {
    // Each accepted socket gets its own strand, so one connection's handlers never run at the same
    // time although several threads share the io_context. One accept is pending at a time; its
    // handler starts the next.
    acceptor.async_accept(net::make_strand(ioc), [self = this](beast::error_code ec, tcp::socket s) {
        if (!self->acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors or memory: say so, and take a breath before the next accept.
            log_failure("accepting a connection", ec.message());
            // The handler holds the timer, since destroying it would cancel the wait and the
            // accept loop would resume early.
            auto timer = std::make_shared<net::steady_timer>(self->ioc, std::chrono::milliseconds(100));
            return timer->async_wait([self, timer](beast::error_code) { self->accept(); });
        }
        beast::error_code peer_ec;
        const auto peer = s.remote_endpoint(peer_ec);
        // A peer that is already gone has no address; such sockets are counted together under "?".
        const std::string address = peer_ec ? std::string("?") : peer.address().to_string();
        std::string why;
        if (self->admit(address, why)) {
            std::make_shared<Session>(std::move(s), self, address)->start();
        } else {
            self->metrics.refused(why);
            turn_away(s);
        }
        self->accept();
    });
}

Server::Server(ServeLimits limits, Metrics& metrics) : state_(std::make_unique<State>(limits, metrics)) {}

// stop() does not wait for the serving threads, so serve() must have returned before the server is
// destroyed.
Server::~Server() { stop(); }

void Server::route(const std::string& method, const std::string& pattern, const std::string& name, Handler handler) {
    state_->routes.push_back({method, name, PathPattern(pattern), std::move(handler)});
}

// Copies what lies outside parentheses and writes {id} for each outermost group. In
// "/p/((a|b)c)/best" depth goes 1, 2, 1, 0, which gives "/p/{id}/best": a nested group adds
// nothing.
std::string Server::name_of(const std::string& pattern) {
    std::string out;
    int depth = 0;
    for (char c : pattern) {
        if (c == '(' && depth++ == 0) out += "{id}";
        if (depth == 0) out += c;
        if (c == ')') --depth;
    }
    return out;
}

int Server::bind(const std::string& host, int port) {
    beast::error_code ec;
    // Takes a numeric address only: a host name such as "localhost" is not looked up and gives -1.
    const auto address = net::ip::make_address(host, ec);
    if (ec) return -1;
    tcp::endpoint at(address, uint16_t(port));
    auto& a = state_->acceptor;
    // Each step runs only if those before it succeeded, and a failure closes the acceptor, which
    // makes a later serve() return at once.
    a.open(at.protocol(), ec);
    if (!ec) a.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) a.bind(at, ec);
    if (!ec) a.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        a.close(ec);
        return -1;
    }
    return a.local_endpoint().port();
}

void Server::set_gate(Gate gate) { state_->gate = std::move(gate); }
void Server::set_offload(Offload offload) { state_->offload = std::move(offload); }

void Server::serve() {
    if (!state_->acceptor.is_open()) return;
    state_->accept();
    running_ = true;
    std::vector<std::thread> more;
    // The calling thread is one of the count: a limit of 4 starts 3 more, and a limit of 1 or less
    // starts none.
    for (int i = 1; i < std::max(1, state_->limits.threads); ++i) more.emplace_back([this] { state_->ioc.run(); });
    state_->ioc.run();
    for (auto& t : more) t.join();
    running_ = false;
}

// Makes each run() return without waiting for open connections; their pending handlers are
// destroyed with the io_context.
void Server::stop() { state_->ioc.stop(); }

}  // namespace lb::server::http
