/*
 * Turns HTTP requests into calls on the BoardService and the results into JSON answers. routes()
 * sets a gate with the checks common to every route (address rate, origin, content type) and one
 * handler for each route. A handler reads its input through helpers that return nothing once they
 * have sent the error, so it stops at the first empty one, and failed() does the same for a
 * refusal by the service. Replays to be verified are first charged to the sender's budget, then
 * handed as a closure to the verification pool; a score sent to a store with a queue is instead
 * submitted at once.
 */
#include "server/http_api.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>

#include "gameplay/rules_version.h"
#include "replay/base64url.h"
#include "server/http_server.h"
#include "server/metrics.h"
#include "server/server_log.h"
#include "server/verify_budget.h"
#include "server/verify_pool.h"

namespace lb::server {

namespace {

using nlohmann::json;

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// Status grows; a value with no case is answered as 500.
int code_of(Status s) {
    switch (s) {
        case Status::Ok: return 200;
        case Status::Created: return 201;
        case Status::Queued: return 202;
        case Status::BadRequest: return 400;
        case Status::Unauthorized: return 401;
        case Status::Forbidden: return 403;
        case Status::NotFound: return 404;
        case Status::Conflict: return 409;
        case Status::Refused: return 422;
        case Status::TooMany: return 429;
    }
    return 500;
}

// Every JSON answer leaves through here, errors included, so the two headers hold for all of them:
// no cache keeps an answer, and no browser guesses another content type for it.
void send(http::Response& res, int code, const json& body) {
    res.status = code;
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    // Names are stored as sent (within their rules) and escaped here by the JSON writer;
    // characters outside ASCII go out as \u escapes so no reader can mistake them.
    res.set_content(body.dump(-1, ' ', true), "application/json");
}

void send_error(http::Response& res, int code, const std::string& why) { send(res, code, json{{"error", why}}); }

// True means the error answer is already written and the caller must return at once. Callers read
// r.value only after a false, which the three success statuses give.
template <class T>
bool failed(http::Response& res, const Result<T>& r) {
    if (r.status == Status::Ok || r.status == Status::Created || r.status == Status::Queued) return false;
    send_error(res, code_of(r.status), r.error);
    return true;
}

json row_json(const BoardRow& r) {
    return {{"rank", r.rank}, {"id", r.id}, {"name", r.name}, {"score", r.score}, {"day", r.day}};
}

// The list starts as json::array(), so an empty board gives {"rows":[]}; a default-made json would
// give null.
json rows_json(const std::vector<BoardRow>& rows) {
    json out = json::array();
    for (const auto& r : rows) out.push_back(row_json(r));
    return json{{"rows", out}};
}

// A JSON body of one flat object: anything nested deeper than that is refused before parsing.
std::optional<json> flat_object(const http::Request& req, http::Response& res) {
    // One pass over the raw text finds the deepest nesting without building anything, so a body of
    // thousands of brackets never reaches the parser. {"a":1} has depth 1 and goes on; {"a":[1]}
    // reaches 2 and is refused.
    int depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : req.body) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    if (deepest > 1) {
        send_error(res, 400, "the body must be one flat JSON object");
        return std::nullopt;
    }
    // The false turns exceptions off: malformed text, unbalanced brackets included, comes back as
    // a discarded value. A lone array such as [1] passes the depth check and is caught by
    // is_object().
    json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        send_error(res, 400, "the body must be one flat JSON object");
        return std::nullopt;
    }
    return body;
}

// A missing field, one of another type and one too long all get the same 400. The limit counts
// bytes, not characters, so a name in UTF-8 may reach it with fewer letters.
std::optional<std::string> text_field(const json& body, const char* key, size_t max_size, http::Response& res) {
    auto it = body.find(key);
    if (it == body.end() || !it->is_string() || it->get_ref<const std::string&>().size() > max_size) {
        send_error(res, 400,
                   std::string("\"") + key + "\" must be a string of at most " + std::to_string(max_size) + " bytes");
        return std::nullopt;
    }
    return it->get<std::string>();
}

// The bearer token of the request; empty when there is none.
std::string bearer(const http::Request& req) {
    const std::string h = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    // The scheme is matched with its exact case at position 0. The 200 includes the seven
    // characters of the prefix, so a token has at most 193. The empty result is passed on, and it
    // is the service call that answers for it.
    if (h.size() > 200 || h.rfind(prefix, 0) != 0) return {};
    return h.substr(prefix.size());
}

// ?n=N within [lo, hi], or `fallback` when absent; nothing (and a 400 sent) when malformed.
std::optional<int> count_param(const http::Request& req, int fallback, http::Response& res) {
    if (!req.has_param("n")) return fallback;
    const std::string v = req.get_param_value("n");
    int n = 0;
    // from_chars skips no spaces and stops at the first character that is not part of the number,
    // so end must be the end of the text: "10" passes, "10x" stops at the x and gets the 400.
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || v.size() > 6 || ec != std::errc() || end != v.data() + v.size()) {
        send_error(res, 400, "n must be a whole number");
        return std::nullopt;
    }
    return n;
}

// ?board=B (the all-time board when absent); nothing (and a 400 sent) when it names no board.
std::optional<std::string> board_param(const http::Request& req, http::Response& res) {
    // An absent parameter becomes an empty name, which board_named takes as the all-time board.
    // Handlers go on with the name it returns, not with the text of the request.
    auto named = BoardService::board_named(req.has_param("board") ? req.get_param_value("board") : std::string());
    if (named.status != Status::Ok) {
        send_error(res, 400, named.error);
        return std::nullopt;
    }
    return named.value;
}

// The body's "replay" in base64url, within the replay limit; nothing (and the error sent) else.
std::optional<std::vector<uint8_t>> replay_field(const json& body, size_t max_bytes, http::Response& res) {
    // Base64url without padding needs four characters for three bytes, rounded up: for 4 bytes,
    // (16 + 2) / 3 = 6 characters.
    const size_t max_text = (max_bytes * 4 + 2) / 3;
    // This comes before text_field, which has the same limit but would answer 400: a replay that
    // is too large gets a 413, while a missing one or one that is not a string falls through to
    // the 400.
    if (auto it = body.find("replay");
        it != body.end() && it->is_string() && it->get_ref<const std::string&>().size() > max_text) {
        send_error(res, 413, "the replay is larger than " + std::to_string(max_bytes) + " bytes");
        return std::nullopt;
    }
    auto text = text_field(body, "replay", max_text, res);
    if (!text) return std::nullopt;
    auto bytes = from_base64url(*text);
    // There is no return here: bytes is empty at this point, and returning it tells the caller
    // that the error has been sent.
    if (!bytes) send_error(res, 400, "\"replay\" must be base64url");
    return bytes;
}

// "application/json", with or without parameters ("; charset=utf-8"), in any case.
bool is_json(const std::string& content_type) {
    // Without a ';' find gives npos and substr keeps the whole text. "Application/JSON ;
    // charset=utf-8" is cut to "Application/JSON ", loses its trailing space below and is then
    // compared in lower case.
    std::string type = content_type.substr(0, content_type.find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.pop_back();
    // The cast matters: tolower is undefined for a negative value, which a byte above 127 gives
    // where char is signed.
    for (char& c : type) c = char(std::tolower(static_cast<unsigned char>(c)));
    return type == "application/json";
}

// An Origin of the board itself: the scheme's "//" followed by exactly the Host the request
// was sent to (the scheme is the proxy's affair, so either is taken).
bool same_origin(const std::string& origin, const std::string& host) {
    if (host.empty()) return false;
    return origin == "http://" + host || origin == "https://" + host;
}

http::ServeLimits serve_limits(const ServerLimits& lim) {
    http::ServeLimits s;
    s.max_body_bytes = lim.max_body_bytes;
    s.request_deadline = std::chrono::seconds(lim.read_timeout_seconds);
    s.write_deadline = std::chrono::seconds(lim.write_timeout_seconds);
    s.idle_timeout = std::chrono::seconds(lim.idle_timeout_seconds);
    s.connections_per_address = lim.connections_per_address;
    s.max_connections = lim.max_connections;
    // A setting of zero or less still gives one thread.
    s.threads = std::max(1, lim.threads);
    return s;
}

}  // namespace

// The service is held by reference and must outlive this object. The server takes *metrics_ while
// it is being made, so metrics_ must stay declared before http_ in the class, since members are
// made in the order of declaration.
HttpApi::HttpApi(BoardService& service)
    : service_(service),
      metrics_(std::make_unique<Metrics>()),
      budget_(std::make_unique<VerifyBudget>(
          service.limits().verify_seconds_per_second, service.limits().verify_seconds_burst,
          service.limits().verify_frames_per_second, service.limits().verify_frames_burst)),
      http_(std::make_unique<http::Server>(serve_limits(service.limits()), *metrics_)) {
    const ServerLimits& lim = service_.limits();
    // A setting of zero or less means one verifier for each hardware thread;
    // hardware_concurrency() may return 0 when it cannot tell, hence the inner max. A negative
    // queue size becomes 0 before the cast, which would otherwise make it huge.
    const int verifiers = lim.verifiers > 0 ? lim.verifiers : int(std::max(1u, std::thread::hardware_concurrency()));
    pool_ = std::make_unique<VerifyPool>(verifiers, size_t(std::max(0, lim.verify_queue)));
    // The hook through which the server passes on what a handler gave to finish_elsewhere; the
    // result of try_post goes back to the server. The clock starts inside the posted job, so the
    // time counted is the work alone, without the wait in the queue.
    http_->set_offload([this](std::function<void()> job) {
        return pool_->try_post([this, job = std::move(job)] {
            const auto start = std::chrono::steady_clock::now();
            job();
            metrics_->verified(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        });
    });
    metrics_->set_gauges([this] {
        Metrics::Gauges g;
        g.verify_queue = pool_->waiting();
        g.verify_busy = pool_->busy();
        g.verify_workers_alive = pool_->alive();
        g.shared_queue = service_.store().has_queue();
        // A store that fails here costs only the queue's figures: the failure is logged and the
        // pool's gauges, already filled in, are still returned.
        if (g.shared_queue) try {
                g.queue = service_.store().queue_figures();
            } catch (const std::exception& e) {
                log_failure("GET /metrics: the queue's figures", e.what());
            }
        return g;
    });
    routes();
}

// The server is stopped while the pool still exists, because the offload hook and the gauges reach
// through pool_. The explicit reset then ends the pool before any other member goes.
HttpApi::~HttpApi() {
    http_->stop();
    pool_.reset();
}

void HttpApi::routes() {
    auto& http = *http_;
    // The address is the connection's own: a forwarding header is a client's word, not a fact.
    http.set_gate([this](const http::Request& req, http::Response& res) {
        // In the gate, true means the answer is written and false lets the request go on to its
        // route. The rate comes first, so requests refused below for their origin or content type
        // have also been counted against their address.
        if (!service_.address_allowed(req.remote_addr)) {
            metrics_->refused("address_rate");
            res.set_header("Retry-After", "1");
            send_error(res, 429, "too many requests from this address");
            return true;
        }
        // A browser page may call the board only from the board's own origin or the allowed one.
        const std::string& allowed = service_.limits().allowed_origin;
        // Clients that are not browser pages usually send no Origin and skip the origin checks.
        // With no allowed origin set, cross stays false and only the board's own pages pass.
        const bool from_page = req.has_header("Origin");
        const std::string origin = req.get_header_value("Origin");
        const bool cross = from_page && !allowed.empty() && origin == allowed;
        if (from_page && !cross && !same_origin(origin, req.get_header_value("Host"))) {
            metrics_->refused("origin");
            send_error(res, 403, "this origin may not call the board");
            return true;
        }
        // Set before the checks and handlers that follow, so that the allowed page can also read
        // their error answers. Vary keeps a cache from giving this answer to a page of another
        // origin.
        if (cross) {
            res.set_header("Access-Control-Allow-Origin", allowed);
            res.set_header("Vary", "Origin");
        }
        // A browser sends this preflight only for a call to another origin, so the board's own
        // pages do not need it. The PUT route, the Authorization header and the JSON content type
        // each make a browser ask first; it may keep the answer for 600 seconds.
        if (req.method == "OPTIONS") {
            if (!cross) {
                metrics_->refused("origin");
                send_error(res, 403, "this origin may not call the board");
                return true;
            }
            res.status = 204;
            res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT");
            res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
            res.set_header("Access-Control-Max-Age", "600");
            return true;
        }
        // A form of another site can post text/plain without asking first; JSON it cannot.
        if ((req.method == "POST" || req.method == "PUT") && !is_json(req.get_header_value("Content-Type"))) {
            metrics_->refused("content_type");
            send_error(res, 415, "the body must be JSON, sent with Content-Type: application/json");
            return true;
        }
        return false;
    });

    http.Get("/v1/health", [this](const http::Request&, http::Response& res) {
        try {
            service_.store().player(std::string(32, '0'));  // one cheap read: is the store there?
        } catch (const std::exception& e) {
            // The reason goes to the log only; the client gets a fixed text.
            log_failure("health check", e.what());
            return send(res, 503, json{{"ok", false}, {"error", "the board's store does not answer"}});
        }
        send(res, 200, json{{"ok", true}, {"rules", kRulesVersion}});
    });

    // The day's seed of the daily challenge (board_service.h): from the day's start, for today and yesterday.
    http.Get(R"(/v1/daily/([0-9]{8}))", [this](const http::Request& req, http::Response& res) {
        // The route's pattern admits exactly eight digits, at most 99999999, so stoi cannot throw
        // and the value fits in 32 bits. The seed goes out as text because readers that keep JSON
        // numbers as doubles lose digits above 2^53.
        const int32_t day = std::stoi(req.matches[1]);
        auto r = service_.daily_seed(day);
        if (failed(res, r)) return;
        send(res, 200, json{{"day", day}, {"seed", seed_text(r.value)}});
    });

    http.Get("/metrics", [this](const http::Request&, http::Response& res) {
        // This answer is not JSON and bypasses send(), so it sets its own Cache-Control.
        res.set_header("Cache-Control", "no-store");
        res.set_content(metrics_->text(), "text/plain; version=0.0.4; charset=utf-8");
    });

    http.Post("/v1/players", [this](const http::Request& req, http::Response& res) {
        auto r = service_.register_player(req.remote_addr);
        if (failed(res, r)) return;
        send(res, 201, json{{"id", r.value.id}, {"token", r.value.token}});
    });

    http.Put(R"(/v1/players/([0-9a-f]{32})/name)", [this](const http::Request& req, http::Response& res) {
        auto body = flat_object(req, res);
        if (!body) return;
        // The 64 bytes only bound the input; set_name may still refuse the name, and the answer
        // carries the name as the service returns it.
        auto name = text_field(*body, "name", 64, res);
        if (!name) return;
        auto r = service_.set_name(req.matches[1], bearer(req), *name);
        if (failed(res, r)) return;
        send(res, 200, json{{"name", r.value}});
    });

    http.Post("/v1/scores", [this](const http::Request& req, http::Response& res) {
        auto body = flat_object(req, res);
        if (!body) return;
        auto player = text_field(*body, "player", 32, res);
        if (!player) return;
        auto score = body->find("score");
        // A number written with a fraction, such as 5.0, is parsed as floating point and refused
        // here.
        if (score == body->end() || !score->is_number_integer())
            return send_error(res, 400, "\"score\" must be a whole number");
        auto bytes = replay_field(*body, service_.limits().replay.max_bytes, res);
        if (!bytes) return;
        std::string board = kAllTimeBoard;
        if (body->contains("board")) {
            auto named = text_field(*body, "board", 32, res);
            if (!named) return;
            board = *named;
        }
        std::string replay(bytes->begin(), bytes->end());
        // Charged before the closure is made, while replay still holds its bytes; the capture
        // below moves them out.
        if (!within_budget(req.remote_addr, replay, res)) return;
        // The closure may run on a pool thread after this handler has returned, so it owns all it
        // needs, the token included, and writes to the response it is given instead of res.
        auto finish = [this, player = *player, token = bearer(req), score = score->get<int64_t>(),
                       replay = std::move(replay), board = std::move(board)](http::Response& out) {
            auto r = service_.submit(player, token, score, replay, board);
            if (failed(out, r)) return;
            // Queued is a success for failed(), so it has to be told apart here: only a submission
            // id exists yet, and the client asks /v1/submissions for the outcome.
            if (r.status == Status::Queued) return send(out, 202, json{{"submission", r.value.submission}});
            send(out, 200, json{{"improved", r.value.improved}, {"best", r.value.best}});
        };
        // With a queue the workers verify it; else the verification pool does, not this thread.
        if (service_.store().has_queue()) return finish(res);
        res.finish_elsewhere(std::move(finish));
    });

    http.Get("/v1/board/top", [this](const http::Request& req, http::Response& res) {
        auto n = count_param(req, 10, res);
        if (!n) return;
        auto board = board_param(req, res);
        if (!board) return;
        auto r = service_.top(*n, *board);
        if (failed(res, r)) return;
        send(res, 200, rows_json(r.value));
    });

    http.Get(R"(/v1/board/around/([0-9a-f]{32}))", [this](const http::Request& req, http::Response& res) {
        auto n = count_param(req, 5, res);
        if (!n) return;
        auto board = board_param(req, res);
        if (!board) return;
        auto r = service_.around(req.matches[1], *n, *board);
        if (failed(res, r)) return;
        send(res, 200, rows_json(r.value));
    });

    http.Get(R"(/v1/players/([0-9a-f]{32})/best)", [this](const http::Request& req, http::Response& res) {
        auto board = board_param(req, res);
        if (!board) return;
        auto r = service_.best(req.matches[1], *board);
        if (failed(res, r)) return;
        send(res, 200, row_json(r.value));
    });

    http.Get(R"(/v1/players/([0-9a-f]{32})/replay)", [this](const http::Request& req, http::Response& res) {
        auto board = board_param(req, res);
        if (!board) return;
        // Read straight from the store, without a service call, so the missing replay is turned
        // into a 404 here and not by failed().
        auto replay = service_.store().best_replay(*board, req.matches[1]);
        if (!replay) return send_error(res, 404, "the player has no score on the board");
        send(res, 200, json{{"replay", to_base64url(std::vector<uint8_t>(replay->begin(), replay->end()))}});
    });

    http.Post("/v1/replays", [this](const http::Request& req, http::Response& res) {
        auto body = flat_object(req, res);
        if (!body) return;
        auto bytes = replay_field(*body, service_.limits().replay.max_bytes, res);
        if (!bytes) return;
        std::string replay(bytes->begin(), bytes->end());
        if (!within_budget(req.remote_addr, replay, res)) return;
        // Unlike a score, a shared replay goes to the pool even when the store has a queue, since
        // the code in the answer exists only once share_replay has returned.
        res.finish_elsewhere([this, address = req.remote_addr, replay = std::move(replay)](http::Response& out) {
            auto r = service_.share_replay(address, replay);
            if (failed(out, r)) return;
            send(out, 201, json{{"code", r.value}});
        });
    });

    http.Get(R"(/v1/replays/([0-9A-Za-z]{1,32}))", [this](const http::Request& req, http::Response& res) {
        auto r = service_.shared_replay(req.matches[1]);
        if (failed(res, r)) return;
        const std::string& bytes = r.value.replay;
        send(
            res, 200,
            json{{"replay", to_base64url(std::vector<uint8_t>(bytes.begin(), bytes.end()))}, {"score", r.value.score}});
    });

    http.Get(R"(/v1/submissions/([0-9a-f-]{1,64}))", [this](const http::Request& req, http::Response& res) {
        auto r = service_.submission(req.matches[1]);
        if (failed(res, r)) return;
        // The state is used as an index, so this order must match its numbers: 0 queued, 1
        // accepted, 2 refused.
        static const char* names[] = {"queued", "accepted", "refused"};
        send(res, 200, json{{"state", names[r.value.state]}, {"reason", r.value.reason}, {"score", r.value.score}});
    });
}

// The address's budget of verification time, charged with what playing the replay costs; a
// 429 sent when it is spent. A replay that does not decode costs nothing: it is refused unplayed.
bool HttpApi::within_budget(const std::string& address, const std::string& replay, http::Response& res) {
    // The cost is worked out from the replay under the same limits the service uses. With no cost
    // the || stops before *cost is read and nothing is spent.
    const auto cost = replay_cost(replay, service_.limits().replay);
    if (!cost || budget_->spend(address, *cost)) return true;
    metrics_->refused("verify_budget");
    res.set_header("Retry-After", "60");
    send_error(res, 429, "this address has had too many games verified for now; wait a little");
    return false;
}

// Blocks the calling thread in serve() until stop() is called from elsewhere. Only a failed bind
// gives false, with the address and port in error.
bool HttpApi::listen(const std::string& host, int port, std::string& error) {
    if (http_->bind(host, port) < 0) {
        error = "cannot listen on " + host + ":" + std::to_string(port);
        return false;
    }
    http_->serve();
    return true;
}

// Port 0 asks the system for a free port, and the return value tells which one. After this or
// bind(), serve_bound() must be called to begin serving.
int HttpApi::bind_any(const std::string& host) { return http_->bind(host, 0); }
bool HttpApi::bind(const std::string& host, int port) { return http_->bind(host, port) >= 0; }
bool HttpApi::serve_bound() {
    http_->serve();
    return true;
}
void HttpApi::stop() { http_->stop(); }
bool HttpApi::running() const { return http_->running(); }

}  // namespace lb::server
