// The three items bought for the next game, kept in the preference store as well as on the
// shop, because they were paid for with coins that are saved at once: a phone that closes the
// app between the purchase and the next game keeps what the player bought.
//
// Each key holds 1 while its item waits for a game and 0 once a game has used it. A key is
// written only when its item is bought (with the coins paid, shop/payment.cpp) and when a game
// applies it (all the game uses in one write), so a first start writes none of them; an absent
// key reads as not pending.
#pragma once
#include <string>

#include "data/pref_writes.h"
#include "data/shared_values.h"

namespace lb {

inline const std::string kPendingTruckSlowKey = "ItemTruckSlow";
inline const std::string kPendingFeverMoreKey = "ItemFeverMore";
inline const std::string kPendingClearBombKey = "ItemClearBomb";

// The shop's flags from the store (once, when the shop starts).
inline void load_pending_items(Engine& e, ShopValues& items) {
    auto& prefs = e.prefs();
    items.TruckSlow = prefs.has(kPendingTruckSlowKey) && prefs.get_int(kPendingTruckSlowKey) == 1;
    items.FeverMore = prefs.has(kPendingFeverMoreKey) && prefs.get_int(kPendingFeverMoreKey) == 1;
    items.ClearBomb = prefs.has(kPendingClearBombKey) && prefs.get_int(kPendingClearBombKey) == 1;
}

}  // namespace lb
