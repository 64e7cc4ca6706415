/*
 * Keeps a cycle of rewarded videos going: creation requests the first one, a press of the watch
 * button shows it if loaded, and its closing requests the next. The client's callbacks land in the
 * Handle methods, which write a log line and emit an "ad" event; the one for an earned reward also
 * runs the installed callback. A failed load or show requests nothing by itself, so the next
 * ShowRewardedAd that finds no loaded ad does.
 */
#include "services/reward_ad_manager.h"

#include <cmath>
#include <cstdio>

#include "data/shared_values.h"
#include "engine/engine.h"

namespace lb {

std::string reward_amount_text(double amount) {
    char buf[40];
    // Whole amounts below 1e15 print in full: 10.0 gives "10". The rest take %.15g, so 0.5 gives
    // "0.5" and 1e15 gives "1e+15"; either form fits the buffer.
    if (std::isfinite(amount) && amount == std::floor(amount) && std::fabs(amount) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", amount);
    else
        std::snprintf(buf, sizeof buf, "%.15g", amount);
    return buf;
}

void RewardAdManager::event(const char* what, const std::string& detail) {
    std::vector<EventField> fields{{"event", std::string(what)}};
    if (!detail.empty()) fields.push_back({"message", detail});
    engine().events().emit(engine().time().frame, "ad", fields);
}

void RewardAdManager::on_create() {
    ad_client(engine()).initialize(shared(*this).services.settings.ad_app_id);
    RequestRewardedAd();
}

void RewardAdManager::RequestRewardedAd() {
    rewardedAd = ad_client(engine()).create_rewarded_ad(shared(*this).services.settings.rewarded_unit_id);
    // The callbacks hold this reference instead of `this`, so an event that arrives after the
    // component is gone finds null and is dropped.
    CompRef<RewardAdManager> self(this);
    auto to_me = [self](auto fn) {
        return [self, fn](auto&&... args) {
            if (auto* me = self.get()) (me->*fn)(args...);
        };
    };
    // Subscribed before load(), so no event of the load can come before its handler is in place.
    rewardedAd->subscribe({
        .loaded = to_me(&RewardAdManager::HandleRewardedAdLoaded),
        .failed_to_load = to_me(&RewardAdManager::HandleRewardedAdFailedToLoad),
        .opening = to_me(&RewardAdManager::HandleRewardedAdOpening),
        .failed_to_show = to_me(&RewardAdManager::HandleRewardedAdFailedToShow),
        .earned_reward = to_me(&RewardAdManager::HandleUserEarnedReward),
        .closed = to_me(&RewardAdManager::HandleRewardedAdClosed),
    });
    event("requested");
    rewardedAd->load(AdRequest{});
}

void RewardAdManager::ShowRewardedAd() {
    if (rewardedAd && rewardedAd->is_loaded()) {
        event("show");
        rewardedAd->show();
        return;
    }
    // This press shows nothing; it asks for a new ad that a later press can show.
    engine().log().line("NOT Loaded Interstitial");
    event("not_loaded");
    RequestRewardedAd();
}

void RewardAdManager::HandleRewardedAdLoaded() {
    engine().log().line("HandleRewardedAdLoaded event received");
    event("loaded");
}

void RewardAdManager::HandleRewardedAdFailedToLoad(const std::string& message) {
    engine().log().line("HandleRewardedAdFailedToLoad event received with message: " + message);
    event("failed_to_load", message);
}

void RewardAdManager::HandleRewardedAdOpening() {
    engine().log().line("HandleRewardedAdOpening event received");
    event("shown");
}

void RewardAdManager::HandleRewardedAdFailedToShow(const std::string& message) {
    engine().log().line("HandleRewardedAdFailedToShow event received with message: " + message);
    event("failed_to_show", message);
}

void RewardAdManager::HandleUserEarnedReward(const std::string& type, double amount) {
    engine().log().line("HandleRewardedAdRewarded event received for " + reward_amount_text(amount) + " " + type);
    event("earned");
    // The reward is given here and not on closing. The callback gets neither type nor amount, and
    // with none installed the event is only logged.
    if (reward_) reward_();
}

void RewardAdManager::HandleRewardedAdClosed() {
    engine().log().line("HandleRewardedAdClosed event received");
    event("closed");
    RequestRewardedAd();
}

}  // namespace lb
