// The autoplay bot: plays like a good player through the same touch path a finger uses.
//
// Every frame, before the step, it looks at the scene as the last step left it and maybe adds
// one tap: a menu button it needs (play, replay), or in play a box of the truck's colour at a
// human pace (`taps_per_second`), the pack covering such a box, a coin now and then, or a
// golden box during fever, or on the extreme board the next number of the truck's colour. With
// `miss_chance` a tap goes to a box of another colour (or another number) instead.
// It draws from its own generator, so the game's draws are the same as a player's would be.
// After a game it can watch the reward video or close the reward panel (AutoplayOptions::ads).
#include "app/autoplay.h"

#include <string>
#include <vector>

#include "data/shared_values.h"

#include "app/bot_shop.h"
#include "engine/comp_ref.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/ui_layout.h"
#include "gameplay/extreme_manager.h"
#include "gameplay/box.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/truck_manager.h"
#include "shop/box_manager.h"
#include "services/house_video.h"

namespace lb {

namespace {

class AutoplayBot final : public Autoplay {
public:
    explicit AutoplayBot(const AutoplayOptions& o) : options_(o), rng_(o.seed ^ 0xb07b07ULL) {}

    void feed(Engine& engine, TouchTracker& tracker) override {
        double now = engine.time().unscaled_clock;
        if (options_.buy_items && shop_errands(engine, tracker, now)) return;
        if (options_.shop && shop_.feed(engine, tracker, rng_)) return;
        if (press_menu_button(engine, tracker, now)) return;
        if (options_.taps_per_second <= 0 || now < next_tap_) return;
        if (SceneObject* target = choose_target(engine)) {
            tap(engine, tracker, *target);
            // A human pace: the mean interval with some jitter.
            double mean = 1.0 / options_.taps_per_second;
            next_tap_ = now + mean * rng_.range(0.75f, 1.25f);
        }
    }

private:
    // The reward panel first, as --bot-ads says: the video is watched to its end and then
    // closed; a watch that shows nothing is tried twice, then the bot plays on.
    bool handle_reward(Engine& engine, TouchTracker& tracker, double now) {
        if (SceneObject* video = engine.scene().find("HouseVideo"); video && !video->destroyed()) {
            auto* film = video->get<HouseVideo>();
            SceneObject* close = video->find_child("AdCloseBtn");
            if (film && film->ended() && close && close->active()) press_after(engine, tracker, now, *close, 1.0);
            return true;
        }
        SceneObject* panel = engine.scene().find("RewardsAdsPanel");
        if (!panel || !panel->active()) {
            watch_presses_ = 0;
            return false;
        }
        if (options_.ads == BotAds::Close)
            if (SceneObject* close = engine.scene().find("RewardCloseBtn"))
                return press_after(engine, tracker, now, *close, 1.5);
        if (options_.ads == BotAds::Watch && watch_presses_ < 2)
            if (SceneObject* watch = engine.scene().find("WatchBtn"); watch && watch->active())
                if (press_after(engine, tracker, now, *watch, 1.5)) {
                    if (seen_button_ == 0) ++watch_presses_;
                    return true;
                }
        return false;
    }

    // Presses the button once it has been up for `wait` seconds; true while it waits or presses.
    bool press_after(Engine& engine, TouchTracker& tracker, double now, SceneObject& button, double wait) {
        if (!button.active()) return false;
        if (seen_button_ != button.id()) {
            seen_button_ = button.id();
            button_seen_at_ = now;
        }
        if (now - button_seen_at_ < wait) return true;
        press_widget(engine, tracker, button);
        seen_button_ = 0;
        return true;
    }

    // Buttons by name, pressed once the screen that holds them has been up for a moment.
    bool press_menu_button(Engine& engine, TouchTracker& tracker, double now) {
        if (options_.ads != BotAds::Never && handle_reward(engine, tracker, now)) return true;
        for (const char* name : {"ReGameBtn", "PlayBtn"}) {
            SceneObject* button = engine.scene().find(name);
            if (!button || !button->active()) continue;
            if (seen_button_ != button->id()) {
                seen_button_ = button->id();
                button_seen_at_ = now;
            }
            if (now - button_seen_at_ < 1.5) return true;
            press_widget(engine, tracker, *button);
            seen_button_ = 0;
            return true;
        }
        return false;
    }

    // With --bot-buy: on the title screen it opens the shop, buys what it can afford and closes
    // it; on the results it buys from the chips; in play it sets the bomb off once, on the fourth
    // truck. True while an errand takes this frame.
    bool shop_errands(Engine& engine, TouchTracker& tracker, double now) {
        Scene& scene = engine.scene();
        auto* title_play = scene.find("PlayBtn");
        auto* replay = scene.find("ReGameBtn");
        if (title_play && title_play->active() && !title_shopped_) {
            title_shopped_ = true;
            errands_ = {"ShopBtn", "ShopTruckSlow", "ShopFeverMore", "ShopClearBomb", "ShopOffBtn"};
        }
        uint64_t results = replay && replay->active() ? replay->id() : 0;
        if (results && results != shopped_results_) {
            shopped_results_ = results;
            errands_ = {"ResultTruckSlow", "ResultFeverMore", "ResultClearBomb"};
        }
        while (!errands_.empty()) {
            if (now < next_errand_) return true;
            std::string name = errands_.front();
            SceneObject* button = scene.find(name);
            if (!button || !button->active() || !affordable(engine, name)) {
                errands_.erase(errands_.begin());
                continue;
            }
            press_widget(engine, tracker, *button);
            errands_.erase(errands_.begin());
            next_errand_ = now + 0.4;
            return true;
        }
        auto* bomb = scene.find("BombButton");
        auto* truck = find_component<TruckManager>(scene, "Truck").get();
        auto* gm = find_component<GamePlayManager>(scene, "GameManager").get();
        if (bomb && bomb->active() && truck && gm && truck->core().run && truck->core().TruckIndex != 5 &&
            gm->Trucks >= 3 && !gm->counters().isModeChanging) {
            press_widget(engine, tracker, *bomb);
            return true;
        }
        return false;
    }

    // A buy button is worth pressing with the price in hand and the item not bought yet.
    static bool affordable(Engine& engine, const std::string& name) {
        auto ends = [&](const char* tail) {
            std::string t = tail;
            return name.size() > t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
        };
        const auto& values = shared(engine);
        bool pending = ends("TruckSlow")   ? values.shop.TruckSlow
                       : ends("FeverMore") ? values.shop.FeverMore
                       : ends("ClearBomb") ? values.shop.ClearBomb
                                           : false;
        bool buy = ends("TruckSlow") || ends("FeverMore") || ends("ClearBomb");
        return !buy || (!pending && values.saved.TotalCoin >= BoxManager::kItemPrice);
    }

    SceneObject* choose_target(Engine& engine) {
        auto* gm = find_component<GamePlayManager>(engine.scene(), "GameManager").get();
        auto* truck = find_component<TruckManager>(engine.scene(), "Truck").get();
        if (!gm || !truck || gm->ready || gm->once || gm->gameover) return nullptr;
        if (gm->counters().isModeChanging || !truck->core().run) return nullptr;  // a truck is switching

        if (gm->core().extreme.playEx) return extreme_target(engine, *gm, truck->core().TruckIndex);
        // The extreme board on its way out still covers the normal one.
        if (gm->ExtremeBoard && gm->ExtremeBoard->active()) return nullptr;
        if (truck->core().TruckIndex == 5) {
            std::vector<SceneObject*> golden;
            for (auto* f : engine.scene().find_all_with_tag("Fever")) golden.push_back(f);
            return pick(golden);
        }
        if (rng_.value() < options_.miss_chance) {
            std::vector<SceneObject*> others;
            for (auto& r : gm->BoxObj)
                if (auto* b = r ? r->get<Box>() : nullptr)
                    if (r->active() && !b->core().CoinAppear && b->core().BoxIndex != truck->core().TruckIndex)
                        others.push_back(r.get());
            if (!others.empty()) return pick(others);
        }
        // Coins early in a drive, when there is time to spare.
        auto coins = engine.scene().find_all_with_tag("Coin");
        if (!coins.empty() && truck->progress() < 0.4f && rng_.value() < 0.5f) return pick(coins);

        std::vector<SceneObject*> wanted;
        for (auto& r : gm->BoxObj)
            if (auto* b = r ? r->get<Box>() : nullptr)
                if (r->active() && !b->core().CoinAppear && b->core().BoxIndex == truck->core().TruckIndex)
                    wanted.push_back(r.get());
        SceneObject* box = pick(wanted);
        if (!box) return nullptr;
        // A pack over the box is in the way: tap it first.
        for (auto* p : engine.scene().find_all_with_tag("Pack")) {
            Vec3 d = p->position() - box->position();
            if (d.x * d.x + d.y * d.y < 0.01f) return p;
        }
        return box;
    }

    // The next number of the truck's colour; with `miss_chance` another number of that colour.
    SceneObject* extreme_target(Engine& engine, const GamePlayManager& gm, int colour) {
        auto* em_obj = engine.scene().find("ExtremeM");
        auto* em = em_obj ? em_obj->get<ExtremeManager>() : nullptr;
        if (!em) return nullptr;
        int next = em->current_num(colour);
        bool miss = rng_.value() < options_.miss_chance;
        std::vector<SceneObject*> right, wrong;
        em->each_box([&](ExtremeBox& b) {
            if (b.core().BoxIndex != colour) return;
            (b.core().BoxOrderNum == next ? right : wrong).push_back(&b.object());
        });
        if (miss && !wrong.empty()) return pick(wrong);
        return pick(right);
    }

    SceneObject* pick(const std::vector<SceneObject*>& from) {
        return from.empty() ? nullptr : from[size_t(rng_.range(0, int(from.size())))];
    }

    void tap(Engine& engine, TouchTracker& tracker, const SceneObject& target) {
        Camera* cam = main_camera(engine.scene());
        if (!cam) return;
        Vec2 p = cam->world_to_screen(target.position(), engine.screen_w(), engine.screen_h());
        // A finger is never exactly on the centre.
        p.x += rng_.range(-20.f, 20.f);
        p.y += rng_.range(-20.f, 20.f);
        int id = next_id_++;
        tracker.press(id, p);
        tracker.release(id, p);
    }

    void press_widget(Engine& engine, TouchTracker& tracker, const SceneObject& widget) {
        bool done = false;
        for_each_widget(engine.scene(), engine.screen_w(), engine.screen_h(), [&](SceneObject& o, const UILayout& l) {
            if (done || &o != &widget) return;
            auto* r = o.get<UIRect>();
            if (!r) return;
            Rect b = widget_rect(l, o, *r);
            Vec2 p{b.x + b.w * 0.5f, b.y + b.h * 0.5f};
            int id = next_id_++;
            tracker.press(id, p);
            tracker.release(id, p);
            done = true;
        });
    }

    AutoplayOptions options_;
    Random rng_;
    ShopErrand shop_;
    double next_tap_ = 0;
    uint64_t seen_button_ = 0;
    double button_seen_at_ = 0;
    int watch_presses_ = 0;
    int next_id_ = 1000;
    std::vector<std::string> errands_;
    double next_errand_ = 0;
    bool title_shopped_ = false;
    uint64_t shopped_results_ = 0;
};

}  // namespace

bool parse_bot_ads(const std::string& text, BotAds& out) {
    if (text == "never")
        out = BotAds::Never;
    else if (text == "watch")
        out = BotAds::Watch;
    else if (text == "close")
        out = BotAds::Close;
    else
        return false;
    return true;
}

std::unique_ptr<Autoplay> make_autoplay(Engine&, const AutoplayOptions& options) {
    return std::make_unique<AutoplayBot>(options);
}

}  // namespace lb
