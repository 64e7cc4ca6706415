/*
 * Plays a house film behind the rewarded-ad interface. A successful ad moves from Idle through
 * Loading, Loaded and Showing to Done, and each outcome reaches the subscriber as an event posted
 * to the main queue. The phase and the handlers live in a shared State that queued events and the
 * film hold only weakly, so destroying the ad cancels whatever is still pending.
 */
#include "services/house_ad_client.h"

#include "engine/engine.h"
#include "services/house_video.h"

namespace lb {

namespace {

class HouseRewardedAd final : public RewardedAd {
public:
    HouseRewardedAd(HouseAdClient& client, std::string unit) : client_(client), unit_(std::move(unit)) {}

    void subscribe(RewardedAdEvents events) override { state_->events = std::move(events); }

    void load(const AdRequest&) override {
        // A loaded or used-up ad may be loaded again; a call while one is loading or on screen is
        // dropped without an event.
        if (state_->phase == Phase::Showing || state_->phase == Phase::Loading) return;
        state_->phase = Phase::Loading;
        const auto& set = client_.settings();
        std::string failure;
        if (!client_.initialized())
            failure = "the advertising client was not initialised";
        else if (set.failure == HouseAdSettings::Failure::Load)
            failure = set.failure_message;
        else if (unit_.empty())
            failure = "no ad unit";
        // An empty string stands for success. The settings are read now but the phase moves when
        // the event runs, so is_loaded() stays false until then.
        post([failure](State& s) {
            if (s.phase != Phase::Loading) return;
            s.phase = failure.empty() ? Phase::Loaded : Phase::Idle;
            if (failure.empty()) {
                if (s.events.loaded) s.events.loaded();
            } else if (s.events.failed_to_load) {
                s.events.failed_to_load(failure);
            }
        });
    }

    bool is_loaded() const override { return state_->phase == Phase::Loaded; }

    void show() override {
        const auto& set = client_.settings();
        // Showing an ad that is not loaded leaves its phase alone, so a load under way still
        // completes.
        if (state_->phase != Phase::Loaded || set.failure == HouseAdSettings::Failure::Show) {
            std::string why = state_->phase != Phase::Loaded ? "the ad is not loaded" : set.failure_message;
            // A failed show uses the ad up: the next one is loaded anew.
            if (state_->phase == Phase::Loaded) state_->phase = Phase::Done;
            post([why](State& s) {
                if (s.events.failed_to_show) s.events.failed_to_show(why);
            });
            return;
        }
        state_->phase = Phase::Showing;
        std::weak_ptr<State> weak = state_;
        auto alive = client_.alive();
        Engine& engine = client_.engine();
        // Does not capture `this`: the film can call back after the ad is destroyed, and then the
        // weak pointer gives null and the event is dropped.
        auto later = [weak, alive, &engine](std::function<void(State&)> fn) {
            engine.main_queue().post([weak, alive, fn = std::move(fn)] {
                auto a = alive.lock();
                auto s = weak.lock();
                if (a && *a && s) fn(*s);
            });
        };
        std::string type = set.reward_type;
        double amount = set.reward_amount;
        // state_ goes in as the film's owner, so the film removes itself once the ad is gone. A
        // film closed early runs just the second callback, so no reward is reported.
        auto& film = open_house_video(
            engine, state_, set.length_seconds, set.close_after_seconds,
            [later, type, amount] {
                later([type, amount](State& s) {
                    if (s.events.earned_reward) s.events.earned_reward(type, amount);
                });
            },
            [later] {
                later([](State& s) {
                    // The phase changes before the handler runs, so that the handler can call
                    // load() at once; while Showing, that call would be dropped.
                    s.phase = Phase::Done;
                    s.film = ObjRef();
                    if (s.events.closed) s.events.closed();
                });
            });
        state_->film = &film;
        post([](State& s) {
            if (s.events.opening) s.events.opening();
        });
    }

private:
    enum class Phase { Idle, Loading, Loaded, Showing, Done };
    struct State {
        RewardedAdEvents events;
        Phase phase = Phase::Idle;
        ObjRef film;
    };

    void post(std::function<void(State&)> fn) {
        std::weak_ptr<State> weak = state_;
        auto alive = client_.alive();
        client_.engine().main_queue().post([weak, alive, fn = std::move(fn)] {
            auto a = alive.lock();
            auto s = weak.lock();
            if (a && *a && s) fn(*s);
        });
    }

    HouseAdClient& client_;
    std::string unit_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace

HouseAdClient::HouseAdClient(Engine& engine, HouseAdSettings settings)
    : engine_(engine), settings_(std::move(settings)) {}

// Events still queued find the flag false or gone and do nothing.
HouseAdClient::~HouseAdClient() { *alive_ = false; }

void HouseAdClient::initialize(const std::string& app_id) {
    initialized_ = !app_id.empty();
    engine_.log().line(initialized_ ? "[ads] house videos for " + app_id : "[ads] no application id");
}

std::unique_ptr<RewardedAd> HouseAdClient::create_rewarded_ad(const std::string& unit_id) {
    // The ad keeps a reference to this client, so load() and show() may be called only while the
    // client exists.
    return std::make_unique<HouseRewardedAd>(*this, unit_id);
}

}  // namespace lb
