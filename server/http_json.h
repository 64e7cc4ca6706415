// The JSON side of the board's routes, shared by every route file (http_api.cpp,
// wallet_routes.cpp): status codes of a Result, answers and errors as JSON, a request body
// read as one flat object, its text fields within their sizes, and the bearer token.
#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "server/board_service.h"
#include "server/http_server.h"

namespace lb::server {

int code_of(Status s);
void send(http::Response& res, int code, const nlohmann::json& body);
void send_error(http::Response& res, int code, const std::string& why);

// True (and the error sent) when the result is not a success.
template <class T>
bool failed(http::Response& res, const Result<T>& r) {
    if (r.status == Status::Ok || r.status == Status::Created || r.status == Status::Queued) return false;
    send_error(res, code_of(r.status), r.error);
    return true;
}

// A JSON body of one flat object: anything nested deeper than that is refused before parsing.
std::optional<nlohmann::json> flat_object(const http::Request& req, http::Response& res);
std::optional<std::string> text_field(const nlohmann::json& body, const char* key, size_t max_size,
                                      http::Response& res);
// The bearer token of the request; empty when there is none.
std::string bearer(const http::Request& req);

}  // namespace lb::server
