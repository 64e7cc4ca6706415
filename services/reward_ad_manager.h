// RewardAdManager: keeps one rewarded video requested, and loaded when the advertising client
// has one, for the reward panel after a game. It stands in the play scene, so each game asks
// anew; its ShowRewardedAd is the panel's watch button. The client's events reach its handlers
// on the main loop; the reward itself is the play controller's RewardPanelEarned.
#pragma once
#include <memory>
#include <string>

#include "engine/comp_ref.h"
#include "engine/scene.h"
#include "services/ad_client.h"

namespace lb {

class GamePlayManager;

class RewardAdManager : public ComponentOf<RewardAdManager> {
public:
    RewardAdManager() = default;
    // A copy takes the scene reference, never the running ad.
    RewardAdManager(const RewardAdManager& other) : ComponentOf(other), gm(other.gm) {}

    std::unique_ptr<RewardedAd> rewardedAd;
    CompRef<GamePlayManager> gm;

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
    void event(const char* what, const std::string& detail = {});
};

// An amount as the log writes it: a whole amount without decimals.
std::string reward_amount_text(double amount);

}  // namespace lb
