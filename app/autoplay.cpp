// The autoplay bot: plays like a good player through the same touch path a finger uses.
//
// Every frame, before the step, it looks at the scene as the last step left it and maybe adds
// one tap: a menu button it needs (play, replay), or in play a box of the truck's colour at a
// human pace (`taps_per_second`), the pack covering such a box, a coin now and then, or a
// golden box during fever. With `miss_chance` a tap goes to a box of another colour instead.
// It draws from its own generator, so the game's draws are the same as a player's would be.
#include "app/autoplay.h"

#include <vector>

#include "app/bot_shop.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/ui_layout.h"
#include "gameplay/box.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/truck_manager.h"

namespace lb {

namespace {

class AutoplayBot final : public Autoplay {
public:
    explicit AutoplayBot(const AutoplayOptions& o) : options_(o), rng_(o.seed ^ 0xb07b07ULL) {}

    void feed(Engine& engine, TouchTracker& tracker) override {
        double now = engine.time().unscaled_clock;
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
    // Buttons by name, pressed once the screen that holds them has been up for a moment.
    bool press_menu_button(Engine& engine, TouchTracker& tracker, double now) {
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

    SceneObject* choose_target(Engine& engine) {
        auto* gm_obj = engine.scene().find("GameManager");
        auto* truck_obj = engine.scene().find("Truck");
        auto* gm = gm_obj ? gm_obj->get<GamePlayManager>() : nullptr;
        auto* truck = truck_obj ? truck_obj->get<TruckManager>() : nullptr;
        if (!gm || !truck || gm->ready || gm->once || gm->gameover) return nullptr;
        if (gm->counters().isModeChanging || !truck->run) return nullptr;  // a truck is switching

        if (truck->TruckIndex == 5) {
            std::vector<SceneObject*> golden;
            for (auto* f : engine.scene().find_all_with_tag("Fever")) golden.push_back(f);
            return pick(golden);
        }
        if (rng_.value() < options_.miss_chance) {
            std::vector<SceneObject*> others;
            for (auto& r : gm->BoxObj)
                if (auto* b = r ? r->get<Box>() : nullptr)
                    if (r->active() && !b->CoinAppear && b->BoxIndex != truck->TruckIndex) others.push_back(r.get());
            if (!others.empty()) return pick(others);
        }
        // Coins early in a drive, when there is time to spare.
        auto coins = engine.scene().find_all_with_tag("Coin");
        if (!coins.empty() && truck->progress() < 0.4f && rng_.value() < 0.5f) return pick(coins);

        std::vector<SceneObject*> wanted;
        for (auto& r : gm->BoxObj)
            if (auto* b = r ? r->get<Box>() : nullptr)
                if (r->active() && !b->CoinAppear && b->BoxIndex == truck->TruckIndex) wanted.push_back(r.get());
        SceneObject* box = pick(wanted);
        if (!box) return nullptr;
        // A pack over the box is in the way: tap it first.
        for (auto* p : engine.scene().find_all_with_tag("Pack")) {
            Vec3 d = p->position() - box->position();
            if (d.x * d.x + d.y * d.y < 0.01f) return p;
        }
        return box;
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
    int next_id_ = 1000;
};

}  // namespace

std::unique_ptr<Autoplay> make_autoplay(Engine&, const AutoplayOptions& options) {
    return std::make_unique<AutoplayBot>(options);
}

}  // namespace lb
