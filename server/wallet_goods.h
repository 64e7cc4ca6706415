// What a player can buy, named as a purchase names it, at the game's own prices (the shop's
// tables, never a number the request sends):
//   "item:truck_slow", "item:fever_more", "item:clear_bomb"   one item for the next game; not
//                                   sold again while one waits (as the shop on the device)
//   "costume:N"                     box costume N, 1..40; each is bought once
//   "colours:RRGGBB,RRGGBB,RRGGBB,RRGGBB,RRGGBB"   the five box colours, in lower-case hex
// and the wallet fields each good sets (wallet_store.h).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "replay/replay.h"
#include "server/wallet_store.h"

namespace lb::server {

inline const char* const kItemFields[] = {"truck_slow", "fever_more", "clear_bomb"};
inline constexpr const char* kColoursField = "colours";

// The purchase of `good` under `request`; nothing (and why in `error`) when no such good is sold.
std::optional<PurchaseRequest> purchase_of(const std::string& request, const std::string& good, std::string& error);

// The item fields a game was started with (spent when it is credited).
std::vector<std::string> items_used(const ReplayStart& start);

// The wallet field of costume n.
std::string costume_field(int n);

// A request id as a client draws it: 16 to 64 letters, digits, '-' or '_'.
bool looks_like_request_id(const std::string& id);

}  // namespace lb::server
