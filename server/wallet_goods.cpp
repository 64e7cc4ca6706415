/*
 * Translates the name of a good into the wallet field, value and price that the store applies in
 * one step. The prefix picks the kind, and the rest must match exactly, because it ends up as a
 * field name or a stored value. A name that fails its check falls through to the one error at the
 * end of `purchase_of`.
 */
#include "server/wallet_goods.h"

#include <charconv>

#include "shop/box_manager.h"
#include "shop/costume_prices.h"

namespace lb::server {

std::string costume_field(int n) { return "costume:" + std::to_string(n); }

std::optional<PurchaseRequest> purchase_of(const std::string& request, const std::string& good, std::string& error) {
    PurchaseRequest p;
    p.request = request;
    p.good = good;
    if (good.rfind("item:", 0) == 0) {
        for (const char* field : kItemFields)
            if (good.substr(5) == field) {
                // Taken from the table, not from the request, so `p.field` is the same text
                // `items_used` returns when the item is spent.
                p.field = field;
                p.value = "1";
                p.price = BoxManager::kItemPrice;
                p.once = true;
                return p;
            }
    } else if (good.rfind("costume:", 0) == 0) {
        const std::string digits = good.substr(8);
        int n = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // Each costume has one spelling: "costume:7" passes, while "costume:07", "costume:+7" and
        // "costume:7x" do not. The upper bound keeps `n` a valid index into the price table, and
        // entry 0 cannot be bought.
        if (!digits.empty() && digits.size() <= 2 && digits[0] != '0' && ec == std::errc() &&
            end == digits.data() + digits.size() && n >= 1 && n < int(kCostumePrices.size())) {
            p.field = costume_field(n);
            p.value = "1";
            p.price = kCostumePrices[size_t(n)];
            p.once = true;
            return p;
        }
    } else if (good.rfind("colours:", 0) == 0) {
        const std::string colours = good.substr(8);
        // Five colours of six digits and four commas make 34 characters. The commas fall at 6, 13,
        // 20 and 27, where `i % 7 == 6`.
        bool ok = colours.size() == 5 * 7 - 1;
        for (size_t i = 0; ok && i < colours.size(); ++i) {
            const char c = colours[i];
            ok = i % 7 == 6 ? c == ',' : (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        }
        if (ok) {
            p.field = kColoursField;
            p.value = colours;
            // `once` stays false, so colours can be bought again, even the same ones.
            p.price = BoxManager::kColorPrice;
            return p;
        }
    }
    error =
        "no such good: \"good\" must be item:truck_slow, item:fever_more, item:clear_bomb, costume:1..40 or "
        "colours: and five RRGGBB in lower-case hex, separated by commas";
    return std::nullopt;
}

// The indexes follow the order of `kItemFields`; reordering that array without changing these
// lines would spend the wrong item.
std::vector<std::string> items_used(const ReplayStart& start) {
    std::vector<std::string> used;
    if (start.truck_slow) used.push_back(kItemFields[0]);
    if (start.fever_more) used.push_back(kItemFields[1]);
    if (start.clear_bomb) used.push_back(kItemFields[2]);
    return used;
}

bool looks_like_request_id(const std::string& id) {
    if (id.size() < 16 || id.size() > 64) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'))
            return false;
    return true;
}

}  // namespace lb::server
