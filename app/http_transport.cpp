#include "app/http_transport.h"

#include <httplib.h>

namespace lb {

HttpTransport::HttpTransport(std::string host, int port, int timeout_seconds)
    : host_(std::move(host)), port_(port), timeout_(timeout_seconds), worker_([this] { run(); }) {}

HttpTransport::~HttpTransport() { stop(); }

void HttpTransport::stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void HttpTransport::finish() {
    stop();
    poll();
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
