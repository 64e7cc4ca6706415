// The costumes page of the shop panel: five pages of costume cards (nine to a page), the page
// arrows, and one button under them that buys the chosen card or, once it is owned, makes the
// boxes wear it.
#include "engine/ui.h"
#include "gamekit/lift_button.h"
#include "gamekit/local_text.h"
#include "gamekit/texts.h"
#include "scenes/scene_kit.h"
#include "scenes/buy_button_look.h"
#include "scenes/shop_tabs.h"
#include "shop/box_costume.h"
#include "shop/box_manager.h"
#include "shop/costume_prices.h"

namespace lb {

namespace {

constexpr Vec2 kCard{284, 300};
constexpr float kColumn = 310, kRow = 320, kTopRow = 420;

// One card: the chosen frame behind it, the costume in the player's colour, its cover, the
// price, and the owned and worn marks.
void costume_card(Scene& s, SceneObject& page, BoxManager& shop, int costume, Vec2 pos) {
    const std::string name = "Costume" + std::to_string(costume);
    auto& slot = kit::ui_node(s, name + "Slot", &page, pos, kCard);
    auto& checking =
        shop_picture(s, name + "Checking", &slot, {0, 0}, {kCard.x + 28, kCard.y + 28}, "panel", kit::colors::accent);
    auto& card = kit::ui_image(s, name, &slot, {0, 0}, kCard, "panel", {1.0f, 0.97f, 0.9f, 1});
    auto& entry = card.add<BoxCostume>();
    card.add<UIButton>([&shop, &card] { shop.SelectCostume(&card); });
    card.add<Animator>(kit::button_pop());
    entry.CostumeNum = costume;
    entry.price = kCostumePrices[size_t(costume)];
    entry.checking = &checking;
    entry.picture = &shop_picture(s, name + "Picture", &card, {0, 30}, {190, 190}, shop.BoxSprites[size_t(costume)]);
    if (int c = BoxManager::cover_index(costume); c >= 0)
        shop_picture(s, name + "Cover", entry.picture.get(), {0, 0}, {190, 190}, shop.BoxCovers[size_t(c)]);
    shop_picture(s, name + "Coin", &card, {-62, -105}, {52, 52}, "icon_coin");
    entry.priceText =
        &kit::ui_text(s, name + "Price", &card, {30, -105}, {140, 60}, "0", 44, kit::colors::ink, TextAlign::Left);
    auto& sold = shop_picture(s, name + "Sold", &card, {0, -105}, {250, 64}, "white", kit::colors::button_green);
    kit::ui_text(s, name + "SoldLabel", &sold, {0, 0}, {240, 60}, "OWNED", 38, kit::colors::white)
        .add<game::LocalText>(game::texts::kOwned);
    entry.sold = &sold;
    entry.checker = &shop_picture(s, name + "Checker", &card, {108, 118}, {84, 84}, "icon_check");
    auto& worn = shop_picture(s, name + "Worn", &card, {-62, 118}, {150, 54}, "white", kit::colors::ink);
    kit::ui_text(s, name + "WornLabel", &worn, {0, 0}, {140, 52}, "ON", 38, kit::colors::gold)
        .add<game::LocalText>(game::texts::kWorn);
    entry.worn = &worn;
    checking.set_active(false);
    entry.checker->set_active(false);
}

// "3 / 5" under the cards.
class PageNumber : public ComponentOf<PageNumber> {
public:
    void tick() override {
        if (auto bm = game::find<BoxManager>(scene(), "BoxManager"))
            game::set_text(&object(), std::to_string(bm->shopPage + 1) + " / " + std::to_string(BoxManager::kPages));
    }
};

// The hint in the buy button's place, until a card is chosen.
class HintUntilChosen : public ComponentOf<HintUntilChosen> {
public:
    void tick() override {
        auto bm = game::find<BoxManager>(scene(), "BoxManager");
        if (auto* t = object().get<UIText>()) t->enabled = bm && !bm->CheckedBoxCostume;
    }
};

SceneObject& wide_button(Scene& s, const std::string& name, SceneObject& parent, Vec2 pos, Color color,
                         game::Text label, std::function<void()> on_click) {
    auto& b = kit::ui_button(s, name, &parent, pos, {400, 130}, "btn_wide", std::move(on_click), color);
    kit::ui_text(s, name + "Label", &b, {0, 6}, {380, 110}, std::string(label.en), 56, kit::colors::white)
        .add<game::LocalText>(label);
    return b;
}

}  // namespace

void build_costume_tab(Scene& s, SceneObject& page, BoxManager& shop) {
    for (int p = 0; p < BoxManager::kPages; ++p) {
        auto& node = kit::ui_node(s, "CostumePage" + std::to_string(p), &page, {0, 0}, kShopPageSize);
        shop.Pages[size_t(p)] = &node;
        const int first = p * kCostumesPerPage;
        const int count = std::min(kCostumesPerPage, BoxManager::kCostumes - first);
        for (int i = 0; i < count; ++i) {
            const int row = i / 3, in_row = std::min(3, count - row * 3);
            const float x = (float(i % 3) - float(in_row - 1) * 0.5f) * kColumn;
            costume_card(s, node, shop, first + i, {x, kTopRow - float(row) * kRow});
        }
        node.set_active(p == 0);
    }
    kit::ui_text(s, "CostumePageNumber", &page, {0, -405}, {300, 60}, "1 / 5", 40, {0.4f, 0.4f, 0.45f, 1})
        .add<PageNumber>();
    shop.UpBtn = &kit::icon_button(s, "UpBtn", &page, {-360, -500}, 150, "icon_arrow_left",
                                   [&shop] { shop.UpBtnClick(); }, {0.3f, 0.75f, 1.0f, 1});
    shop.DownBtn = &kit::icon_button(s, "DownBtn", &page, {360, -500}, 150, "icon_arrow_right",
                                     [&shop] { shop.DownBtnClick(); }, {0.3f, 0.75f, 1.0f, 1});
    // Buying spends coins: it happens when the finger lifts on the button, never on a swipe.
    shop.BuyBtn = &game::act_on_lift(wide_button(s, "BuyBtn", page, {0, -500}, {0.35f, 0.8f, 0.45f, 1},
                                                 game::texts::kBuy, [&shop] { shop.BuyCostume(); }))
                       .object();
    buy_button_look(*shop.BuyBtn.get(), [&shop] {
        auto* chosen = shop.CheckedBoxCostume.get();
        return chosen ? chosen->price : 0;
    });
    shop.SelectBtn = &wide_button(s, "SelectBtn", page, {0, -500}, {1.0f, 0.62f, 0.25f, 1}, game::texts::kWear,
                                  [&shop] { shop.SelectButton(); });
    // Until a card is chosen there is nothing to buy or wear.
    shop.BuyBtn->set_active(false);
    shop.SelectBtn->set_active(false);
    auto& hint = kit::ui_text(s, "CostumeHint", &page, {0, -500}, {520, 120}, "", 38, {0.4f, 0.4f, 0.45f, 1});
    hint.add<game::LocalText>(game::texts::kCostumeHint);
    hint.add<HintUntilChosen>();
}

}  // namespace lb
