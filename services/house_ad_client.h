// The house rewarded video, the default advertising client: no network, no account. Its "ad"
// is a short film the game draws itself (services/house_video.h), a preview of the game's
// modes. A load is ready on the next frame; showing it opens the film over the loaded scene.
// The reward is earned only when the film has played to its end; closing it earlier earns
// nothing.
//
// Settings make it fail, for tests and for players who switch videos off: every load fails, or
// every show fails. Events are posted to the engine's main queue; an ad that is destroyed (or
// whose client is) raises none. Owned by the app session, destroyed before the engine.
#pragma once
#include <memory>
#include <string>

#include "services/ad_client.h"

namespace lb {

class Engine;

struct HouseAdSettings {
    enum class Failure { None, Load, Show };
    Failure failure = Failure::None;
    std::string failure_message = "no fill";  // the message of a failed load or show
    double length_seconds = 15;               // the film
    double close_after_seconds = 5;           // when its close button appears
    std::string reward_type = "coins";
    double reward_amount = 2;  // reported only: the game's reward is its own
};

class HouseAdClient final : public AdClient {
public:
    HouseAdClient(Engine& engine, HouseAdSettings settings = {});
    ~HouseAdClient() override;

    void initialize(const std::string& app_id) override;
    std::unique_ptr<RewardedAd> create_rewarded_ad(const std::string& unit_id) override;

    const HouseAdSettings& settings() const { return settings_; }
    Engine& engine() { return engine_; }
    bool initialized() const { return initialized_; }
    // Guards queued events: false once the client is gone.
    std::weak_ptr<bool> alive() const { return alive_; }

private:
    Engine& engine_;
    HouseAdSettings settings_;
    bool initialized_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace lb
