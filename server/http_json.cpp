/*
 * Helpers for handlers that speak JSON: some read a request's body, fields and bearer token, the
 * others write answers and errors. The readers of the body and its fields send the 400 themselves
 * and return nothing, so a handler must return at once on an empty result and write no second
 * answer. Everything written goes through send(), which gives all answers the same headers. The
 * unnamed namespace of http_api.cpp holds functions with the same bodies, and its routes use
 * those.
 */
#include "server/http_json.h"

#include <algorithm>

namespace lb::server {

using nlohmann::json;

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
    // Reached only by a value that has no case above.
    return 500;
}

void send(http::Response& res, int code, const json& body) {
    res.status = code;
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    // Names are stored as sent (within their rules) and escaped here by the JSON writer;
    // characters outside ASCII go out as \u escapes so no reader can mistake them.
    res.set_content(body.dump(-1, ' ', true), "application/json");
}

void send_error(http::Response& res, int code, const std::string& why) { send(res, code, json{{"error", why}}); }

std::optional<json> flat_object(const http::Request& req, http::Response& res) {
    int depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    // Follows strings and escapes so that only structural brackets count: {"a":"{"} has depth 1,
    // {"a":{}} has depth 2.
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
    // Parses without exceptions; a syntax error shows as is_discarded().
    json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        send_error(res, 400, "the body must be one flat JSON object");
        return std::nullopt;
    }
    return body;
}

std::optional<std::string> text_field(const json& body, const char* key, size_t max_size, http::Response& res) {
    auto it = body.find(key);
    // The order of the tests matters: get_ref throws on a value that is not a string, so
    // is_string() must come first.
    if (it == body.end() || !it->is_string() || it->get_ref<const std::string&>().size() > max_size) {
        send_error(res, 400,
                   std::string("\"") + key + "\" must be a string of at most " + std::to_string(max_size) + " bytes");
        return std::nullopt;
    }
    return it->get<std::string>();
}

std::string bearer(const http::Request& req) {
    const std::string h = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    // rfind with position 0 looks for the prefix at the start only. A missing header, another
    // scheme and an overlong value all give the same empty token.
    if (h.size() > 200 || h.rfind(prefix, 0) != 0) return {};
    return h.substr(prefix.size());
}

}  // namespace lb::server
