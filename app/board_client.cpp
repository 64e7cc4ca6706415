/*
 * Turns each board operation into one HTTP request and its answer into a typed result for the
 * caller's callback. Each answer first goes through call_of(), which settles the outcome and the
 * error text; the payload is read only when that says Done. Where an operation cannot do without a
 * value (credentials, a code, a seed, a replay), a Done answer lacking it becomes a Retry, so
 * callers must go by the outcome and not by the payload. Nothing is sent again from here:
 * retry_delay() only gives the wait.
 */
#include "app/board_client.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

#include "replay/base64url.h"

namespace lb {

namespace {

using nlohmann::json;

// The outcome of an answer, with the server's reason when it gave one.
BoardCall call_of(const HttpAnswer& a, json& body) {
    BoardCall c;
    c.status = a.status;
    // With exceptions off, a body that is not JSON parses to a discarded value, and is_object() is
    // false for it. No try block is needed below.
    body = json::parse(a.body, nullptr, false);
    // Status 0 means that no HTTP answer came, so the transport's own message is used.
    if (a.status == 0) {
        c.error = a.error.empty() ? "no answer from the server" : a.error;
        return c;
    }
    if (body.is_object() && body.contains("error") && body["error"].is_string()) c.error = body["error"];
    if (a.status >= 200 && a.status < 300) {
        // A 200 carrying an HTML page is a Retry, not a success. Done therefore guarantees that
        // the body is an object, which the callers rely on when they use value() and find().
        c.outcome = body.is_object() ? BoardCall::Done : BoardCall::Retry;
        if (c.outcome == BoardCall::Retry) c.error = "the server's answer is not JSON";
    } else if (a.status >= 400 && a.status < 500 && a.status != 429 && a.status != 408) {
        // 408 (timeout) and 429 (too many requests) can pass with time, so they are not refusals
        // as a 403 or 404 is. They keep the outcome the call started with, as a 5xx does.
        c.outcome = BoardCall::Refused;
    }
    // The server's own reason wins; a 503 without one reads "HTTP 503".
    if (c.error.empty() && c.outcome != BoardCall::Done) c.error = "HTTP " + std::to_string(a.status);
    return c;
}

// A row's "day" when it is one a calendar can hold; anything else (missing, as from a server
// before rows had days, out of range, not a whole number) is 0, "not known".
int32_t day_of(const json& row) {
    const auto it = row.find("day");
    if (it == row.end() || !it->is_number_integer()) return 0;
    // An unsigned number too big for int64_t would turn negative in the cast, so it is capped
    // first. The cap, 2147483647, is itself above the last valid day and ends up as 0.
    const int64_t day =
        it->is_number_unsigned() ? int64_t(std::min<uint64_t>(it->get<uint64_t>(), INT32_MAX)) : it->get<int64_t>();
    return day > 0 && day <= 99991231 ? int32_t(day) : 0;
}

std::vector<BoardRowView> rows_of(const json& body) {
    std::vector<BoardRowView> rows;
    if (!body.is_object() || !body.contains("rows") || !body["rows"].is_array()) return rows;
    for (const auto& r : body["rows"]) {
        // An entry that is not an object is passed over, so it does not cost the other rows. A
        // missing field becomes 0 or an empty string.
        if (!r.is_object()) continue;
        BoardRowView v;
        v.rank = r.value("rank", int64_t(0));
        v.id = r.value("id", std::string());
        v.name = r.value("name", std::string());
        v.score = r.value("score", int64_t(0));
        v.day = day_of(r);
        rows.push_back(std::move(v));
    }
    return rows;
}

// For calls made in a player's name, which here are renaming and submitting; the other requests
// carry no token.
HttpRequest authorised(const BoardCredentials& who, std::string method, std::string path, std::string body) {
    HttpRequest r{std::move(method), std::move(path), std::move(body), {}};
    r.headers["Authorization"] = "Bearer " + who.token;
    return r;
}

// "&board=B" for a named board.
std::string board_query(const std::string& board) { return board.empty() ? std::string() : "&board=" + board; }

// The answer's "replay" in base64url; a Done call without one becomes a Retry.
std::vector<uint8_t> replay_of(BoardCall& c, const json& body) {
    if (c.outcome != BoardCall::Done) return {};
    auto it = body.find("replay");
    auto bytes = it != body.end() && it->is_string() ? from_base64url(it->get<std::string>()) : std::nullopt;
    if (!bytes) c = {BoardCall::Retry, c.status, "the server's answer holds no replay"};
    return bytes.value_or(std::vector<uint8_t>{});
}

// 16 hex digits, as the board writes a day's seed.
std::optional<uint64_t> seed_of(const json& body) {
    const auto it = body.find("seed");
    // Exactly 16 digits fill 64 bits, so the shifts below cannot push a digit out.
    if (it == body.end() || !it->is_string() || it->get_ref<const std::string&>().size() != 16) return std::nullopt;
    uint64_t seed = 0;
    for (char c : it->get<std::string>()) {
        // Only lower-case hex passes; an "A" gives -1 and so no seed.
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return std::nullopt;
        // Each digit moves the earlier ones up four bits: after "1", an "f" makes 1 * 16 + 15 =
        // 31.
        seed = seed << 4 | uint64_t(digit);
    }
    return seed;
}

}  // namespace

// The wait in seconds doubles with each failure: 2, 4, 8 and so on to 256 after the eighth, then
// 300 from the ninth. Counts below 1 are treated as 1.
double retry_delay(int failed) { return std::min(300.0, std::pow(2.0, std::clamp(failed, 1, 10))); }

void BoardClient::register_player(std::function<void(BoardCall, BoardCredentials)> done) {
    transport_.send({"POST", "/v1/players", "", {}}, [done = std::move(done)](HttpAnswer a) {
        json body;
        BoardCall c = call_of(a, body);
        BoardCredentials who;
        if (c.outcome == BoardCall::Done) {
            who.id = body.value("id", std::string());
            who.token = body.value("token", std::string());
            if (who.id.empty() || who.token.empty()) c = {BoardCall::Retry, a.status, "the server gave no credentials"};
        }
        done(c, who);
    });
}

void BoardClient::set_name(const BoardCredentials& who, const std::string& name, std::function<void(BoardCall)> done) {
    transport_.send(authorised(who, "PUT", "/v1/players/" + who.id + "/name", json{{"name", name}}.dump()),
                    [done = std::move(done)](HttpAnswer a) {
                        json body;
                        done(call_of(a, body));
                    });
}

void BoardClient::submit(const BoardCredentials& who, int64_t score, const std::vector<uint8_t>& replay,
                         const std::string& board, std::function<void(BoardCall)> done) {
    json body{{"player", who.id}, {"score", score}, {"replay", to_base64url(replay)}};
    // An empty board name leaves the field out, as board_query() does for the reads.
    if (!board.empty()) body["board"] = board;
    transport_.send(authorised(who, "POST", "/v1/scores", body.dump()), [done = std::move(done)](HttpAnswer a) {
        json answer;
        done(call_of(a, answer));
    });
}

void BoardClient::top(int rows, const std::string& board,
                      std::function<void(BoardCall, std::vector<BoardRowView>)> done) {
    transport_.send({"GET", "/v1/board/top?n=" + std::to_string(rows) + board_query(board), "", {}},
                    [done = std::move(done)](HttpAnswer a) {
                        json body;
                        BoardCall c = call_of(a, body);
                        done(c, c.outcome == BoardCall::Done ? rows_of(body) : std::vector<BoardRowView>{});
                    });
}

void BoardClient::around(const std::string& id, int each_side, const std::string& board,
                         std::function<void(BoardCall, std::vector<BoardRowView>)> done) {
    transport_.send({"GET", "/v1/board/around/" + id + "?n=" + std::to_string(each_side) + board_query(board), "", {}},
                    [done = std::move(done)](HttpAnswer a) {
                        json body;
                        BoardCall c = call_of(a, body);
                        done(c, c.outcome == BoardCall::Done ? rows_of(body) : std::vector<BoardRowView>{});
                    });
}

void BoardClient::player_replay(const std::string& id, const std::string& board, ReplayDone done) {
    // The board is the only parameter here, so it starts the query with "?" where board_query()
    // would continue one with "&".
    const std::string query = board.empty() ? std::string() : "?board=" + board;
    transport_.send({"GET", "/v1/players/" + id + "/replay" + query, "", {}}, [done = std::move(done)](HttpAnswer a) {
        json body;
        BoardCall c = call_of(a, body);
        auto bytes = replay_of(c, body);
        done(c, std::move(bytes));
    });
}

// The code handed to done is the one shared_replay() puts in its path to fetch the replay again.
void BoardClient::share_replay(const std::vector<uint8_t>& replay, std::function<void(BoardCall, std::string)> done) {
    json body{{"replay", to_base64url(replay)}};
    transport_.send({"POST", "/v1/replays", body.dump(), {}}, [done = std::move(done)](HttpAnswer a) {
        json answer;
        BoardCall c = call_of(a, answer);
        std::string code;
        if (c.outcome == BoardCall::Done) {
            code = answer.value("code", std::string());
            if (code.empty()) c = {BoardCall::Retry, a.status, "the server gave no code"};
        }
        done(c, code);
    });
}

void BoardClient::daily_seed(int32_t day, std::function<void(BoardCall, uint64_t)> done) {
    transport_.send({"GET", "/v1/daily/" + std::to_string(day), "", {}}, [day, done = std::move(done)](HttpAnswer a) {
        json body;
        BoardCall c = call_of(a, body);
        std::optional<uint64_t> seed;
        if (c.outcome == BoardCall::Done) {
            const auto d = body.find("day");
            // The answer must name the day that was asked for; a seed for another day is dropped
            // and the call becomes a Retry.
            const bool same_day = d != body.end() && d->is_number_integer() && d->get<int64_t>() == day;
            seed = same_day ? seed_of(body) : std::nullopt;
            if (!seed) c = {BoardCall::Retry, a.status, "the server's answer holds no seed of the day"};
        }
        // Sixteen zeros are a valid seed too, so a 0 means failure only when the outcome is not
        // Done.
        done(c, seed.value_or(0));
    });
}

void BoardClient::shared_replay(const std::string& code, ReplayDone done) {
    transport_.send({"GET", "/v1/replays/" + code, "", {}}, [done = std::move(done)](HttpAnswer a) {
        json body;
        BoardCall c = call_of(a, body);
        auto bytes = replay_of(c, body);
        done(c, std::move(bytes));
    });
}

}  // namespace lb
