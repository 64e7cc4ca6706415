// RewardAdManager: keeps one rewarded video requested, and loaded when the advertising client
// has one, for the reward panel after a game. It stands in the play scene, so each game asks
// anew; its ShowRewardedAd is the panel's watch button. The client's events reach its handlers
// on the main loop; the reward itself is the play scene's (on_reward: the play controller's
// RewardPanelEarned).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/comp_ref.h"
#include "engine/scene.h"
#include "services/ad_client.h"

namespace lb {

class RewardAdManager : public ComponentOf<RewardAdManager> {
public:
    RewardAdManager() = default;
    // A copy takes the reward, never the running ad.
    RewardAdManager(const RewardAdManager& other) : ComponentOf(other), reward_(other.reward_) {}

    std::unique_ptr<RewardedAd> rewardedAd;
    // What a video watched to the end earns; the scene installs it.
    void on_reward(std::function<void()> reward) { reward_ = std::move(reward); }

    void on_create() override;
    void RequestRewardedAd();
    void ShowRewardedAd();

    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleUserEarnedReward(const std::string& type, double amount);
    void HandleRewardedAdClosed();

private:
    std::function<void()> reward_;
    void event(const char* what, const std::string& detail = {});
};

// An amount as the log writes it: a whole amount without decimals.
std::string reward_amount_text(double amount);

}  // namespace lb
