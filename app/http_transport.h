// How the game's network clients reach a server: one request at a time handed to send(), its
// answer delivered by poll() on the main loop, never inside send(). Status 0 means no answer
// at all (no network, nobody listening, a timeout).
//
// HttpTransport is the desktop's and the headless shell's: the network module (app/http_exchange.h)
// on a thread of its own, so a slow server never holds up a frame; the thread loads the module
// with its first request, and a module that cannot be loaded answers every request with status
// 0 and the loader's reason. Requests go out in order; the transport's
// destructor and finish() wait for the one under way (bounded by the timeouts) and drop the rest.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "app/http_exchange.h"
#include "app/server_address.h"

namespace lb {

class Transport {
public:
    using Done = std::function<void(HttpAnswer)>;
    virtual ~Transport() = default;
    virtual void send(HttpRequest request, Done done) = 0;
    // Runs the callbacks of the answers that have come in; call once a frame.
    virtual void poll() = 0;
    // At the end: sends nothing more, lets the request under way finish and runs the callbacks
    // of every answer that came in, so an answer the server gave is not lost.
    virtual void finish() { poll(); }
};

class HttpTransport final : public Transport {
public:
    HttpTransport(std::string host, int port, int timeout_seconds = 5);
    ~HttpTransport() override;
    void send(HttpRequest request, Done done) override;
    void poll() override;
    void finish() override;

private:
    void run();
    void stop();

    std::string host_;
    int port_, timeout_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<HttpRequest, Done>> to_send_;
    std::deque<std::pair<HttpAnswer, Done>> answered_;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace lb
