#include "scenes/item_offers.h"

#include <functional>

#include "engine/ui.h"
#include "gamekit/kit.h"
#include "gamekit/lift_button.h"
#include "gamekit/local_text.h"
#include "gamekit/texts.h"
#include "engine/comp_ref.h"
#include "scenes/buy_button_look.h"
#include "scenes/scene_kit.h"
#include "shop/box_manager.h"

namespace lb {

namespace {

namespace C = kit::colors;
namespace T = game::texts;
using Item = BoxManager::Item;

struct ItemLook {
    Item item;
    const char* key;  // the name part of its objects
    const char* icon;
    Color base;  // the buy button's colour
    game::Text name;
    game::Text what;  // what it does, in a few words
};

const ItemLook kLooks[] = {
    {Item::TruckSlow, "TruckSlow", "icon_item_slow", C::button_blue, T::kSlowTruck, T::kSlowTruckWhat},
    {Item::FeverMore, "FeverMore", "icon_item_fever", C::button_orange, T::kLongerFever, T::kLongerFeverWhat},
    {Item::ClearBomb, "ClearBomb", "icon_bomb", C::button_red, T::kClearBomb, T::kClearBombWhat},
};

// Shows the buy button while the item can be bought and the "bought" mark once it waits for
// the next game.
class ItemOfferState : public ComponentOf<ItemOfferState> {
public:
    Item item = Item::TruckSlow;
    ObjRef buy, bought;
    // The shop is looked up by name once, at start. If none is found, tick takes the item as not
    // pending and keeps the buy button showing.
    void on_start() override { shop_ = game::find<BoxManager>(scene(), "BoxManager"); }
    void tick() override {
        bool pending = shop_ && shop_->pending(item);
        game::show(buy, !pending);
        game::show(bought, pending);
    }

private:
    CompRef<BoxManager> shop_;
};

// The text object is created with the English string, and LocalText receives both languages.
SceneObject& local_text(Scene& s, const std::string& name, SceneObject& parent, Vec2 pos, Vec2 size, game::Text t,
                        float px, Color c, TextAlign align = TextAlign::Center) {
    auto& o = kit::ui_text(s, name, &parent, pos, size, std::string(t.en), px, c, align);
    o.add<game::LocalText>(std::string(t.ko), std::string(t.en));
    return o;
}

// Returns the same object so that calls can be wrapped around a builder. An object without a
// UIImage passes through unchanged.
SceneObject& no_touch(SceneObject& o) {
    if (auto* img = o.get<UIImage>()) img->takes_touches = false;
    return o;
}

// The price on a buy button: a coin and the number.
void price(Scene& s, SceneObject& button, const std::string& name, float icon, float px) {
    // Coin and number are set evenly about the button's middle: with icon 62 their centres are at
    // about -34 and +34.
    no_touch(kit::ui_image(s, name + "Coin", &button, {-icon * 0.55f, 0}, {icon, icon}, "icon_coin"));
    kit::ui_text(s, name + "Price", &button, {icon * 0.55f, 0}, {icon * 1.4f, icon},
                 std::to_string(BoxManager::kItemPrice), px, C::white);
}

// The "bought" mark in the button's place.
SceneObject& bought_mark(Scene& s, SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size, float px) {
    auto& mark = no_touch(kit::ui_image(s, name + "Bought", &parent, pos, size, "btn_wide", {0.36f, 0.74f, 0.42f, 1}));
    // The tick over the word, so the word has the whole width.
    no_touch(kit::ui_image(s, name + "Check", &mark, {0, size.y * 0.2f}, {size.y * 0.4f, size.y * 0.4f}, "icon_check"));
    local_text(s, name + "BoughtLabel", mark, {0, -size.y * 0.22f}, {size.x - 30, size.y * 0.36f}, T::kBought, px,
               C::white);
    mark.set_active(false);
    return mark;
}

// The state goes on the parent of both objects, not on the button, so it never hides the object it
// sits on.
void track(SceneObject& on, Item item, SceneObject& buy, SceneObject& bought) {
    auto& st = on.add<ItemOfferState>();
    st.item = item;
    st.buy = &buy;
    st.bought = &bought;
}

}  // namespace

void build_item_cards(Scene& s, SceneObject& page, BoxManager& shop) {
    local_text(s, "ItemHint", page, {0, 500}, {900, 70}, T::kItemsHint, 40, {0.42f, 0.4f, 0.45f, 1});
    float y = 290;
    for (const ItemLook& look : kLooks) {
        std::string name = std::string("Shop") + look.key;
        auto& card = no_touch(kit::ui_image(s, name + "Card", &page, {0, y}, {900, 300}, "panel", {1, 0.97f, 0.9f, 1}));
        // The picture on the left, the name and what it does in the middle, the buy button on
        // the right; the words keep clear of both.
        auto& disc =
            no_touch(kit::ui_image(s, name + "IconBase", &card, {-355, 0}, {160, 160}, "btn_round", look.base));
        no_touch(kit::ui_image(s, name + "Icon", &disc, {0, 0}, {105, 105}, look.icon));
        local_text(s, name + "Name", card, {-38, 70}, {440, 76}, look.name, 52, C::ink, TextAlign::Left);
        local_text(s, name + "What", card, {-38, -40}, {440, 120}, look.what, 38, {0.42f, 0.4f, 0.45f, 1},
                   TextAlign::Left);
        Item item = look.item;
        auto& buy = kit::ui_button(
            s, name, &card, {318, 0}, {220, 150}, "btn_wide", [&shop, item] { shop.buy_item(item); }, look.base);
        game::act_on_lift(buy);
        buy_button_look(buy, [] { return BoxManager::kItemPrice; });
        price(s, buy, name, 62, 54);
        auto& bought = bought_mark(s, card, name, {318, 0}, {220, 150}, 38);
        track(card, item, buy, bought);
        y -= 330;
    }
}

void build_item_chips(Scene& s, SceneObject& parent, Vec2 pos, const std::string& prefix) {
    CompRef<BoxManager> shop = game::find<BoxManager>(s, "BoxManager");
    // The name across the top of the chip, the item's picture and the price under it: every
    // word at a size a small phone reads, with a margin to the chip's edge.
    constexpr float kChipW = 286, kChipH = 150, kStep = 298;
    auto& row = kit::ui_node(s, prefix + "Items", &parent, pos, {2 * kStep + kChipW, kChipH});
    float x = -kStep;
    for (size_t i = 0; i < 3; ++i) {
        const ItemLook& look = kLooks[i];
        std::string name = prefix + look.key;
        auto& chip = kit::ui_node(s, name + "Chip", &row, {x, 0}, {kChipW, kChipH});
        auto& buy = kit::ui_button(
            s, name, &chip, {0, 0}, {kChipW, kChipH}, "btn_wide",
            [shop, item = look.item] {
                if (auto* b = shop.get()) b->buy_item(item);
            },
            look.base);
        game::act_on_lift(buy);
        buy_button_look(buy, [] { return BoxManager::kItemPrice; });
        local_text(s, name + "Name", buy, {0, 34}, {kChipW - 40, 50}, look.name, 38, C::white);
        no_touch(kit::ui_image(s, name + "Icon", &buy, {-72, -30}, {70, 70}, look.icon));
        no_touch(kit::ui_image(s, name + "Coin", &buy, {16, -30}, {46, 46}, "icon_coin"));
        kit::ui_text(s, name + "Price", &buy, {74, -30}, {70, 50}, std::to_string(BoxManager::kItemPrice), 40,
                     C::white);
        auto& bought = bought_mark(s, chip, name, {0, 0}, {kChipW, kChipH}, 38);
        track(chip, look.item, buy, bought);
        x += kStep;
    }
}

}  // namespace lb
