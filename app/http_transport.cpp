/*
 * Hands requests to one worker thread and brings their answers back to the thread that calls
 * poll(). send() fills to_send_, run() takes one request at a time and puts its answer in
 * answered_, and poll() runs the callbacks. mutex_ guards both queues and stop_, but is not held
 * during an exchange, so send() and poll() do not wait on the network.
 */
#include "app/http_transport.h"

#include <dlfcn.h>

#include <memory>

#include "app/program_parts.h"

namespace lb {

namespace {

// The network module, loaded once for the process and kept: its clients may outlive any one
// transport. Empty `why` on success.
MakeHttpExchange load_http_module(std::string& why) {
    static std::mutex once;
    static MakeHttpExchange make = nullptr;
    static std::string error;
    std::lock_guard lock(once);
    // A failure is kept in error, so later calls return the same reason without another dlopen.
    if (!make && error.empty()) {
        const std::string path = program_part(kHttpModule).string();
        if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            make = reinterpret_cast<MakeHttpExchange>(dlsym(module, kMakeHttpExchange));
            if (!make) error = "the network module " + path + " has no " + kMakeHttpExchange;
        } else {
            const char* reason = dlerror();
            error = "cannot load the network module: " + std::string(reason ? reason : path);
        }
    }
    why = error;
    return make;
}

}  // namespace

// worker_ is declared last, so the mutex, queues and stop_ exist before run() touches them.
HttpTransport::HttpTransport(std::string host, int port, int timeout_seconds)
    : host_(std::move(host)), port_(port), timeout_(timeout_seconds), worker_([this] { run(); }) {}

HttpTransport::~HttpTransport() { stop(); }

void HttpTransport::stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // After finish() has joined, joinable() is false, so the destructor can call stop() again.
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
        // Swapped out so callbacks run unlocked: one that calls send() would otherwise deadlock on
        // mutex_.
        ready.swap(answered_);
    }
    for (auto& [answer, done] : ready)
        if (done) done(std::move(answer));
}

void HttpTransport::run() {
    std::unique_ptr<HttpExchange> client;
    std::string why;
    for (;;) {
        std::pair<HttpRequest, Done> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || !to_send_.empty(); });
            // Checked before the queue: with one request under way and three waiting, the three
            // are dropped and their callbacks never run.
            if (stop_) return;
            job = std::move(to_send_.front());
            to_send_.pop_front();
        }
        if (!client && why.empty()) {
            if (MakeHttpExchange make = load_http_module(why)) client.reset(make(host_.c_str(), port_, timeout_));
        }
        HttpAnswer answer;
        if (client)
            answer = client->exchange(job.first);
        else
            answer.error = why;
        std::lock_guard lock(mutex_);
        answered_.emplace_back(std::move(answer), std::move(job.second));
    }
}

}  // namespace lb
