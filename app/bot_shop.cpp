/*
 * Queues the taps of one shopping trip as a list of steps and plays them back one at a time, a
 * pause after each. The feed call, made once a frame, plans a trip when the shop button is shown,
 * the panel is closed and something is still to buy. A step looks its widget up only when it runs
 * and is tried again next frame if the widget is not shown. The steps keep the errand's own
 * pointer, so the object must stay in place while any are queued.
 */
#include "app/bot_shop.h"

#include "data/shared_values.h"
#include "engine/engine.h"
#include "engine/ui_layout.h"
#include "shop/box_costume.h"
#include "shop/box_manager.h"

namespace lb {

namespace {

constexpr double kPause = 0.35;  // between two of the bot's taps, like a person reading

SceneObject* shown_widget(Engine& e, const std::string& name) {
    SceneObject* o = e.scene().find(name);
    return o && o->active() ? o : nullptr;
}

Vec2 centre(Engine& e, const SceneObject& o) {
    Rect r = screen_rect_of(e.scene(), o, e.screen_w(), e.screen_h());
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

int tap_at(TouchTracker& t, Vec2 p, int id) {
    t.press(id, p);
    t.release(id, p);
    return id;
}

BoxManager* shop_of(Engine& e) {
    SceneObject* o = e.scene().find("BoxManager");
    return o ? o->get<BoxManager>() : nullptr;
}

// The cheapest costume the bot can pay for and does not own, or null.
BoxCostume* affordable_costume(Engine& e) {
    // The range test must come before the ownership test, which indexes the saved array by
    // CostumeNum. On equal prices the strict comparison keeps the costume met first.
    BoxCostume* best = nullptr;
    const int coins = shared(e).saved.TotalCoin;
    for (auto* o : e.scene().objects()) {
        auto* c = o->destroyed() ? nullptr : o->get<BoxCostume>();
        if (!c || c->CostumeNum < 0 || c->CostumeNum >= BoxManager::kCostumes) continue;
        if (shared(e).saved.BoxCostume[size_t(c->CostumeNum)] == 1 || c->price > coins) continue;
        if (!best || c->price < best->price) best = c;
    }
    return best;
}

}  // namespace

void ShopErrand::plan(Engine& e) {
    steps_.clear();
    next_ = 0;
    BoxCostume* costume = costume_done_ ? nullptr : affordable_costume(e);
    // Both purchases share one purse, so a colour joins a trip only if the coins left after the
    // costume still pay for it; a 30 coin costume raises the bar to kColorPrice + 30.
    const bool colour =
        !colour_done_ && shared(e).saved.TotalCoin >= BoxManager::kColorPrice + (costume ? costume->price : 0);
    if (!costume && !colour) return;

    auto tap = [this](std::string name) -> Step {
        return [this, name](Engine& en, TouchTracker& t, Random&) {
            SceneObject* w = shown_widget(en, name);
            if (w) tap_at(t, centre(en, *w), next_id_++);
            return w != nullptr;
        };
    };
    steps_.push_back(tap("ShopBtn"));
    if (costume) {
        const int num = costume->CostumeNum;
        // Nine costumes to a page, counted from a list that opens on its first: number 20 is on
        // page 2, so DownBtn is tapped twice.
        const int page = num / 9;
        steps_.push_back(tap("CostumeTabBtn"));
        for (int p = 0; p < page; ++p) steps_.push_back(tap("DownBtn"));
        steps_.push_back(tap("Costume" + std::to_string(num)));
        steps_.push_back(tap("BuyBtn"));
        steps_.push_back(tap("SelectBtn"));
        // Set when the trip is planned, not when it succeeds. The colour has its own flag, so it
        // can still get a later trip once there are coins.
        costume_done_ = true;
    }
    if (colour) {
        steps_.push_back(tap("ColorTabBtn"));
        steps_.push_back([this](Engine& en, TouchTracker& t, Random& rng) { return tap_preview(en, t, rng); });
        // Down on the picker, a little drag, and up: the colour under the finger is taken.
        steps_.push_back([this](Engine& en, TouchTracker& t, Random& rng) {
            SceneObject* view = shown_widget(en, "PickerView");
            if (!view) return false;
            Rect r = screen_rect_of(en.scene(), *view, en.screen_w(), en.screen_h());
            // The finger stays down over the next two steps, so its id and place are kept in
            // members. Neither of those steps can fail, so the errand never gives up with the
            // finger still pressed.
            held_ = next_id_++;
            held_at_ = {r.x + r.w * rng.range(0.1f, 0.9f), r.y + r.h * rng.range(0.1f, 0.6f)};
            t.press(held_, held_at_);
            return true;
        });
        steps_.push_back([this](Engine&, TouchTracker& t, Random& rng) {
            held_at_.x += rng.range(-12.f, 12.f);
            t.move(held_, held_at_);
            return true;
        });
        steps_.push_back([this](Engine&, TouchTracker& t, Random&) {
            t.release(held_, held_at_);
            held_ = -1;
            return true;
        });
        steps_.push_back(tap("ConfirmColorBtn"));
        colour_done_ = true;
    }
    steps_.push_back(tap("ShopOffBtn"));
}

bool ShopErrand::tap_preview(Engine& e, TouchTracker& t, Random& rng) {
    // The box is drawn afresh on each try, so a number whose box is not shown does not block the
    // step.
    SceneObject* box = shown_widget(e, "PreviewBox" + std::to_string(rng.range(1, 6)));
    if (box) tap_at(t, centre(e, *box), next_id_++);
    return box != nullptr;
}

bool ShopErrand::feed(Engine& e, TouchTracker& tracker, Random& rng) {
    const double now = e.time().unscaled_clock;
    if (next_ >= steps_.size()) {
        steps_.clear();
        // A new errand only from the title, with the shop closed and its button up.
        BoxManager* shop = shop_of(e);
        if (!shop || (costume_done_ && colour_done_) || !shown_widget(e, "ShopBtn")) return false;
        if (shop->Shop.get() && shop->Shop->active()) return false;
        plan(e);
        if (steps_.empty()) return false;
        wake_at_ = now + kPause;
        return true;
    }
    if (now < wake_at_) return true;
    // A step that fails leaves wake_at_ alone, so it is retried every frame for three seconds: due
    // at 10.0, it is abandoned after 13.0.
    if (steps_[next_](e, tracker, rng)) {
        ++next_;
        wake_at_ = now + (held_ >= 0 ? 0.2 : kPause);
    } else if (now > wake_at_ + 3) {
        e.log().line("bot: the shop errand lost its way and stops");
        next_ = steps_.size();  // a button that never came: give up rather than hang the bot
        costume_done_ = colour_done_ = true;
    }
    return true;
}

}  // namespace lb
