// The browser's transport to the leaderboard server: each request is one window.fetch from
// the page, to the server address the page names (see app/server_address.h). The answer
// waits in the page until poll() takes it on the game's frame, so a callback never runs inside
// send() nor outside the main loop. A network failure, a refused CORS check or a timeout is
// status 0 with the browser's reason. Destroying the transport forgets the answers still out.
#pragma once
#include <map>
#include <string>

#include "app/http_transport.h"

namespace lb {

class FetchTransport final : public Transport {
public:
    // `base`: "http://host:port" or "https://host:port", without a trailing slash.
    explicit FetchTransport(std::string base, int timeout_seconds = 10);
    ~FetchTransport() override;
    void send(HttpRequest request, Done done) override;
    void poll() override;

private:
    std::string base_;
    int timeout_ms_;
    int channel_;  // this transport's answers in the page
    int next_id_ = 1;
    std::map<int, Done> waiting_;
};

}  // namespace lb
