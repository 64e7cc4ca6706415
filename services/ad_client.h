// The advertising client the game asks for rewarded videos.
//
// The shell chooses the implementation at start-up (the house video drawn by the game by
// default) and hands it to the app session; the game reaches it through ad_client(engine).
// A rewarded ad raises its events later, on the main loop, at the start of a frame, never inside
// the call that caused them; an ad that is destroyed raises nothing more. One ad is loaded and
// shown once; the game makes a new one for the next video.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace lb {

class Engine;

// What the game asks for: no targeting, no keywords, no extras.
struct AdRequest {};

struct RewardedAdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failed_to_load;
    std::function<void()> opening;
    std::function<void(const std::string& message)> failed_to_show;
    std::function<void(const std::string& type, double amount)> earned_reward;
    std::function<void()> closed;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    // Replaces the handlers; unset ones are skipped.
    virtual void subscribe(RewardedAdEvents events) = 0;
    // Then `loaded` or `failed_to_load`.
    virtual void load(const AdRequest& request) = 0;
    virtual bool is_loaded() const = 0;
    // Then `opening` followed by `earned_reward` (played to the end) and `closed`, or
    // `failed_to_show`.
    virtual void show() = 0;
};

class AdClient {
public:
    virtual ~AdClient() = default;
    virtual void initialize(const std::string& app_id) = 0;
    virtual std::unique_ptr<RewardedAd> create_rewarded_ad(const std::string& unit_id) = 0;
};

// The app's client, as the shell handed it to the session.
AdClient& ad_client(Engine& engine);

}  // namespace lb
