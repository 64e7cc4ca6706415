#include "server/http_api.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <charconv>

#include "gameplay/rules_version.h"
#include "replay/base64url.h"

namespace lb::server {

namespace {

using nlohmann::json;

int code_of(Status s) {
    switch (s) {
        case Status::Ok: return 200;
        case Status::Created: return 201;
        case Status::Queued: return 202;
        case Status::BadRequest: return 400;
        case Status::Unauthorized: return 401;
        case Status::NotFound: return 404;
        case Status::Conflict: return 409;
        case Status::Refused: return 422;
        case Status::TooMany: return 429;
    }
    return 500;
}

void send(httplib::Response& res, int code, const json& body) {
    res.status = code;
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    // Names are stored as sent (within their rules) and escaped here by the JSON writer;
    // characters outside ASCII go out as \u escapes so no reader can mistake them.
    res.set_content(body.dump(-1, ' ', true), "application/json");
}

void send_error(httplib::Response& res, int code, const std::string& why) { send(res, code, json{{"error", why}}); }

template <class T>
bool failed(httplib::Response& res, const Result<T>& r) {
    if (r.status == Status::Ok || r.status == Status::Created || r.status == Status::Queued) return false;
    send_error(res, code_of(r.status), r.error);
    return true;
}

json row_json(const BoardRow& r) { return {{"rank", r.rank}, {"id", r.id}, {"name", r.name}, {"score", r.score}}; }

json rows_json(const std::vector<BoardRow>& rows) {
    json out = json::array();
    for (const auto& r : rows) out.push_back(row_json(r));
    return json{{"rows", out}};
}

// A JSON body of one flat object: anything nested deeper than that is refused before parsing.
std::optional<json> flat_object(const httplib::Request& req, httplib::Response& res) {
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
    json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        send_error(res, 400, "the body must be one flat JSON object");
        return std::nullopt;
    }
    return body;
}

std::optional<std::string> text_field(const json& body, const char* key, size_t max_size, httplib::Response& res) {
    auto it = body.find(key);
    if (it == body.end() || !it->is_string() || it->get_ref<const std::string&>().size() > max_size) {
        send_error(res, 400,
                   std::string("\"") + key + "\" must be a string of at most " + std::to_string(max_size) + " bytes");
        return std::nullopt;
    }
    return it->get<std::string>();
}

// The bearer token of the request; empty when there is none.
std::string bearer(const httplib::Request& req) {
    const std::string h = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    if (h.size() > 200 || h.rfind(prefix, 0) != 0) return {};
    return h.substr(prefix.size());
}

// ?n=N within [lo, hi], or `fallback` when absent; nothing (and a 400 sent) when malformed.
std::optional<int> count_param(const httplib::Request& req, int fallback, httplib::Response& res) {
    if (!req.has_param("n")) return fallback;
    const std::string v = req.get_param_value("n");
    int n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || v.size() > 6 || ec != std::errc() || end != v.data() + v.size()) {
        send_error(res, 400, "n must be a whole number");
        return std::nullopt;
    }
    return n;
}

// ?board=B (the all-time board when absent); nothing (and a 400 sent) when it names no board.
std::optional<std::string> board_param(const httplib::Request& req, httplib::Response& res) {
    auto named = BoardService::board_named(req.has_param("board") ? req.get_param_value("board") : std::string());
    if (named.status != Status::Ok) {
        send_error(res, 400, named.error);
        return std::nullopt;
    }
    return named.value;
}

// The body's "replay" in base64url, within the replay limit; nothing (and the error sent) else.
std::optional<std::vector<uint8_t>> replay_field(const json& body, size_t max_bytes, httplib::Response& res) {
    const size_t max_text = (max_bytes * 4 + 2) / 3;
    if (auto it = body.find("replay");
        it != body.end() && it->is_string() && it->get_ref<const std::string&>().size() > max_text) {
        send_error(res, 413, "the replay is larger than " + std::to_string(max_bytes) + " bytes");
        return std::nullopt;
    }
    auto text = text_field(body, "replay", max_text, res);
    if (!text) return std::nullopt;
    auto bytes = from_base64url(*text);
    if (!bytes) send_error(res, 400, "\"replay\" must be base64url");
    return bytes;
}

}  // namespace

HttpApi::HttpApi(BoardService& service) : service_(service), http_(std::make_unique<httplib::Server>()) {
    const ServerLimits& lim = service_.limits();
    http_->set_payload_max_length(lim.max_body_bytes);
    http_->set_read_timeout(lim.read_timeout_seconds, 0);
    http_->set_write_timeout(lim.write_timeout_seconds, 0);
    http_->set_keep_alive_timeout(lim.read_timeout_seconds);
    http_->set_keep_alive_max_count(100);
    const int threads = std::max(1, lim.threads);
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    routes();
}

HttpApi::~HttpApi() = default;

void HttpApi::routes() {
    auto& http = *http_;
    // The address is the connection's own: a forwarding header is a client's word, not a fact.
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (!service_.address_allowed(req.remote_addr)) {
            res.set_header("Retry-After", "1");
            send_error(res, 429, "too many requests from this address");
            return httplib::Server::HandlerResponse::Handled;
        }
        // A browser page of another origin may call the board only when it is the allowed one.
        const std::string& allowed = service_.limits().allowed_origin;
        const bool cross = req.has_header("Origin") && !allowed.empty() && req.get_header_value("Origin") == allowed;
        if (cross) {
            res.set_header("Access-Control-Allow-Origin", allowed);
            res.set_header("Vary", "Origin");
        }
        if (req.method != "OPTIONS") return httplib::Server::HandlerResponse::Unhandled;
        if (!cross) {
            send_error(res, 403, "this origin may not call the board");
            return httplib::Server::HandlerResponse::Handled;
        }
        res.status = 204;
        res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT");
        res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
        res.set_header("Access-Control-Max-Age", "600");
        return httplib::Server::HandlerResponse::Handled;
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        send_error(res, 500, "the board is unavailable");
    });
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        const char* what = res.status == 413   ? "the request is too large"
                           : res.status == 404 ? "no such route"
                                               : "bad request";
        send_error(res, res.status, what);
    });

    http.Get("/v1/health", [](const httplib::Request&, httplib::Response& res) {
        send(res, 200, json{{"ok", true}, {"rules", kRulesVersion}});
    });

    http.Post("/v1/players", [this](const httplib::Request& req, httplib::Response& res) {
        auto r = service_.register_player(req.remote_addr);
        if (failed(res, r)) return;
        send(res, 201, json{{"id", r.value.id}, {"token", r.value.token}});
    });

    http.Put(R"(/v1/players/([0-9a-f]{32})/name)", [this](const httplib::Request& req, httplib::Response& res) {
        auto body = flat_object(req, res);
        if (!body) return;
        auto name = text_field(*body, "name", 64, res);
        if (!name) return;
        auto r = service_.set_name(req.matches[1], bearer(req), *name);
        if (failed(res, r)) return;
        send(res, 200, json{{"name", r.value}});
    });

    http.Post("/v1/scores", [this](const httplib::Request& req, httplib::Response& res) {
        auto body = flat_object(req, res);
        if (!body) return;
        auto player = text_field(*body, "player", 32, res);
        if (!player) return;
        auto score = body->find("score");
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
        auto r = service_.submit(*player, bearer(req), score->get<int64_t>(), std::string(bytes->begin(), bytes->end()),
                                 board);
        if (failed(res, r)) return;
        if (r.status == Status::Queued) return send(res, 202, json{{"submission", r.value.submission}});
        send(res, 200, json{{"improved", r.value.improved}, {"best", r.value.best}});
    });

    http.Get("/v1/board/top", [this](const httplib::Request& req, httplib::Response& res) {
        auto n = count_param(req, 10, res);
        if (!n) return;
        auto board = board_param(req, res);
        if (!board) return;
        auto r = service_.top(*n, *board);
        if (failed(res, r)) return;
        send(res, 200, rows_json(r.value));
    });

    http.Get(R"(/v1/board/around/([0-9a-f]{32}))", [this](const httplib::Request& req, httplib::Response& res) {
        auto n = count_param(req, 5, res);
        if (!n) return;
        auto board = board_param(req, res);
        if (!board) return;
        auto r = service_.around(req.matches[1], *n, *board);
        if (failed(res, r)) return;
        send(res, 200, rows_json(r.value));
    });

    http.Get(R"(/v1/players/([0-9a-f]{32})/best)", [this](const httplib::Request& req, httplib::Response& res) {
        auto board = board_param(req, res);
        if (!board) return;
        auto r = service_.best(req.matches[1], *board);
        if (failed(res, r)) return;
        send(res, 200, row_json(r.value));
    });

    http.Get(R"(/v1/players/([0-9a-f]{32})/replay)", [this](const httplib::Request& req, httplib::Response& res) {
        auto board = board_param(req, res);
        if (!board) return;
        auto replay = service_.store().best_replay(*board, req.matches[1]);
        if (!replay) return send_error(res, 404, "the player has no score on the board");
        send(res, 200, json{{"replay", to_base64url(std::vector<uint8_t>(replay->begin(), replay->end()))}});
    });

    http.Post("/v1/replays", [this](const httplib::Request& req, httplib::Response& res) {
        auto body = flat_object(req, res);
        if (!body) return;
        auto bytes = replay_field(*body, service_.limits().replay.max_bytes, res);
        if (!bytes) return;
        auto r = service_.share_replay(req.remote_addr, std::string(bytes->begin(), bytes->end()));
        if (failed(res, r)) return;
        send(res, 201, json{{"code", r.value}});
    });

    http.Get(R"(/v1/replays/([0-9A-Za-z]{1,32}))", [this](const httplib::Request& req, httplib::Response& res) {
        auto r = service_.shared_replay(req.matches[1]);
        if (failed(res, r)) return;
        const std::string& bytes = r.value.replay;
        send(
            res, 200,
            json{{"replay", to_base64url(std::vector<uint8_t>(bytes.begin(), bytes.end()))}, {"score", r.value.score}});
    });

    http.Get(R"(/v1/submissions/([0-9a-f-]{1,64}))", [this](const httplib::Request& req, httplib::Response& res) {
        auto r = service_.submission(req.matches[1]);
        if (failed(res, r)) return;
        static const char* names[] = {"queued", "accepted", "refused"};
        send(res, 200, json{{"state", names[r.value.state]}, {"reason", r.value.reason}, {"score", r.value.score}});
    });
}

bool HttpApi::listen(const std::string& host, int port, std::string& error) {
    if (!http_->bind_to_port(host.c_str(), port)) {
        error = "cannot listen on " + host + ":" + std::to_string(port);
        return false;
    }
    return http_->listen_after_bind();
}

int HttpApi::bind_any(const std::string& host) { return http_->bind_to_any_port(host.c_str()); }
bool HttpApi::bind(const std::string& host, int port) { return http_->bind_to_port(host.c_str(), port); }
bool HttpApi::serve_bound() { return http_->listen_after_bind(); }
void HttpApi::stop() { http_->stop(); }
bool HttpApi::running() const { return http_->is_running(); }

}  // namespace lb::server
