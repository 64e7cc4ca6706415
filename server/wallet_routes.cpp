/*
 * Maps three HTTP routes onto WalletService and its results onto JSON. Each handler takes the
 * player id from the path and the token from the request, reads the body fields if it has any,
 * calls the service once and writes the answer. A handler stops at the first step that fails.
 */
#include "server/wallet_routes.h"

#include <algorithm>

#include "server/http_json.h"
#include "server/wallet_goods.h"

namespace lb::server {

namespace {

using nlohmann::json;

json progress_json(const Progress& p) {
    const Wallet& w = p.wallet;
    json costumes = json::array();
    json items = json::object();
    // Every item gets a key before the wallet is read, so a client finds false rather than a
    // missing key for one it does not hold.
    for (const char* item : kItemFields) items[item] = false;
    std::string colours;
    for (const auto& [field, value] : w.owned) {
        // std::stoi throws if no number follows the prefix, so this relies on the fields being
        // written in the form `costume_field` gives.
        if (field.rfind("costume:", 0) == 0 && value == "1") costumes.push_back(std::stoi(field.substr(8)));
        if (field == kColoursField) colours = value;
        for (const char* item : kItemFields)
            if (field == item) items[item] = value == "1";
    }
    // The map orders its fields as text, with "costume:10" before "costume:2"; the client gets
    // them as numbers in order.
    std::sort(costumes.begin(), costumes.end());
    return json{{"coins", w.coins}, {"costumes", costumes}, {"colours", colours},    {"items", items},
                {"best", p.best},   {"day", p.day},         {"day_best", p.day_best}};
}

}  // namespace

// The handlers keep a reference to `wallets`, so it must outlive the server's use of these routes.
void add_wallet_routes(http::Server& http, WalletService& wallets) {
    http.Get(R"(/v1/players/([0-9a-f]{32})/wallet)", [&wallets](const http::Request& req, http::Response& res) {
        auto r = wallets.progress(req.matches[1], bearer(req));
        if (failed(res, r)) return;
        send(res, 200, progress_json(r.value));
    });

    http.Post(R"(/v1/players/([0-9a-f]{32})/purchases)", [&wallets](const http::Request& req, http::Response& res) {
        auto body = flat_object(req, res);
        // The helper was given `res`, so the handler adds nothing to it, here and after the other
        // field checks.
        if (!body) return;
        if (body->contains("price"))
            return send_error(res, 400, "a purchase sends no price: every good costs what the game says");
        auto request = text_field(*body, "request", 64, res);
        if (!request) return;
        auto good = text_field(*body, "good", 64, res);
        if (!good) return;
        auto r = wallets.purchase(req.matches[1], bearer(req), *request, *good);
        if (failed(res, r)) return;
        // A repeated purchase is also a 200: a client that lost the first answer can send the same
        // request id again and learn that it went through.
        send(res, 200, json{{"coins", r.value.coins}, {"repeated", r.value.outcome == PurchaseResult::Repeated}});
    });

    http.Post(R"(/v1/players/([0-9a-f]{32})/rewards)", [&wallets](const http::Request& req, http::Response& res) {
        auto body = flat_object(req, res);
        if (!body) return;
        auto game = text_field(*body, "game", 64, res);
        if (!game) return;
        auto r = wallets.reward(req.matches[1], bearer(req), *game);
        if (failed(res, r)) return;
        send(res, 200, json{{"added", r.value.added}, {"coins", r.value.coins}});
    });
}

}  // namespace lb::server
