// The board over HTTP with JSON (http_server.h, nlohmann::json). Routes:
//   POST /v1/players                           -> 201 {"id","token"}: the token is shown only here
//   PUT  /v1/players/{id}/name   {"name"}      -> 200 {"name"}            (Authorization: Bearer TOKEN)
//   POST /v1/scores  {"player","score","replay"[,"board"]} -> 200 {"improved","best"}, or 202
//                                                 {"submission"} with a queue; 422 {"error"} when refused,
//                                                 409 when the game is another player's
//   GET  /v1/board/top?n=N[&board=B]           -> 200 {"rows":[{"rank","id","name","score"}]}
//   GET  /v1/board/around/{id}?n=N[&board=B]   -> 200 {"rows":[...]}, 404 when not ranked
//   GET  /v1/players/{id}/best[?board=B]       -> 200 {"rank","id","name","score"}, 404
//   GET  /v1/players/{id}/replay[?board=B]     -> 200 {"replay"} behind the player's best
//   POST /v1/replays  {"replay"}                -> 201 {"code"}: a replay shared, verified first (422)
//   GET  /v1/replays/{code}                    -> 200 {"replay","score"}, 404
//   GET  /v1/submissions/{id}                  -> 200 {"state","reason","score"}
//   GET  /v1/daily/{yyyymmdd}                  -> 200 {"day","seed"}: the day's seed (16 hex digits) for
//                                                 today and yesterday (UTC); 404 before the day, 403 after
//   GET  /v1/health                            -> 200 {"ok":true,"rules":N}; 503 {"ok":false,"error"} when
//                                                 the board's store does not answer
//   GET  /metrics                              -> 200, the server's counts in the Prometheus text format
// Every route and answer is described in server/openapi.yaml (checked by scripts/test-api.sh).
// A board B is "all" (the default) or a day's, "daily-yyyymmdd" (board_service.h); any other
// name is a 400. Errors are {"error": "..."} with 400, 401, 403, 404, 409, 413, 414, 415, 422,
// 429, 431 or 503. Every request is bounded before work is done on it: its size, its rate per
// address, its time to arrive as a whole (http_server.h). Every POST and PUT carries
// Content-Type: application/json (else 415), so that no page of another site can send one as a
// plain form; a request from a browser page (it has an Origin) is served only for the board's
// own origin or the one --allow-origin names (else 403), on every route. Replays are verified
// on a pool of their own (verify_pool.h), within each address's budget of verification time
// (verify_budget.h), so that reads never wait behind them.
#pragma once
#include <memory>
#include <string>

#include "server/board_service.h"

namespace lb::server {

class Metrics;
class VerifyPool;
class VerifyBudget;
namespace http {
class Server;
struct Response;
}  // namespace http

class HttpApi {
public:
    explicit HttpApi(BoardService& service);
    ~HttpApi();
    // Binds and serves until stop(); false with a reason when the address cannot be bound.
    bool listen(const std::string& host, int port, std::string& error);
    // Binds to a free port (tests): the port, or -1.
    int bind_any(const std::string& host);
    bool bind(const std::string& host, int port);
    bool serve_bound();  // after bind_any, until stop()
    void stop();
    bool running() const;
    Metrics& metrics() { return *metrics_; }

private:
    void routes();
    bool within_budget(const std::string& address, const std::string& replay, http::Response& res);
    BoardService& service_;
    std::unique_ptr<Metrics> metrics_;  // first made, last gone: the others count into it
    std::unique_ptr<VerifyBudget> budget_;
    std::unique_ptr<http::Server> http_;
    std::unique_ptr<VerifyPool> pool_;  // gone before the server: its last answers still find it
    bool bound_ = false;
};

}  // namespace lb::server
