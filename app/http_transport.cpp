#include "app/http_transport.h"

#include <httplib.h>

#include <cctype>
#include <charconv>

namespace lb {

bool parse_server_address(const std::string& address, std::string& host, int& port) {
    std::string rest = address;
    if (rest.rfind("http://", 0) == 0) rest = rest.substr(7);
    if (rest.find("://") != std::string::npos) return false;
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.empty() || rest.find('/') != std::string::npos) return false;
    port = 80;
    const auto colon = rest.rfind(':');
    if (colon != std::string::npos) {
        const std::string digits = rest.substr(colon + 1);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535)
            return false;
        rest = rest.substr(0, colon);
    }
    for (char c : rest)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
    host = rest;
    return !host.empty();
}

HttpTransport::HttpTransport(std::string host, int port, int timeout_seconds)
    : host_(std::move(host)), port_(port), timeout_(timeout_seconds), worker_([this] { run(); }) {}

HttpTransport::~HttpTransport() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void HttpTransport::send(HttpRequest request, Done done) {
    {
        std::lock_guard lock(mutex_);
        to_send_.emplace_back(std::move(request), std::move(done));
    }
    wake_.notify_one();
}

void HttpTransport::poll() {
    std::deque<std::pair<HttpAnswer, Done>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(answered_);
    }
    for (auto& [answer, done] : ready)
        if (done) done(std::move(answer));
}

void HttpTransport::run() {
    httplib::Client client(host_, port_);
    client.set_connection_timeout(timeout_, 0);
    client.set_read_timeout(timeout_, 0);
    client.set_write_timeout(timeout_, 0);
    for (;;) {
        std::pair<HttpRequest, Done> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || !to_send_.empty(); });
            if (stop_) return;
            job = std::move(to_send_.front());
            to_send_.pop_front();
        }
        const HttpRequest& r = job.first;
        httplib::Headers headers(r.headers.begin(), r.headers.end());
        httplib::Result res = r.method == "POST"  ? client.Post(r.path.c_str(), headers, r.body, "application/json")
                              : r.method == "PUT" ? client.Put(r.path.c_str(), headers, r.body, "application/json")
                                                  : client.Get(r.path.c_str(), headers);
        HttpAnswer answer;
        if (res) {
            answer.status = res->status;
            answer.body = res->body;
        } else {
            answer.error = httplib::to_string(res.error());
        }
        std::lock_guard lock(mutex_);
        answered_.emplace_back(std::move(answer), std::move(job.second));
    }
}

}  // namespace lb
