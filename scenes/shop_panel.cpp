// The shop panel's frame: dimmed backdrop, card, title, coin balance, the three tab buttons and
// their pages, and the close button. The pages' contents come from the tab builders.
#include "engine/ui.h"
#include "gamekit/local_text.h"
#include "gamekit/texts.h"
#include "scenes/scene_kit.h"
#include "scenes/shop_tabs.h"
#include "shop/box_manager.h"

namespace lb {

namespace {

// Shows the player's coin balance.
class CoinBalanceText : public ComponentOf<CoinBalanceText> {
public:
    void tick() override { game::set_text(&object(), std::to_string(shared(*this).saved.TotalCoin)); }
};

// The tab button of the page on show stands out: filled in the deep heading colour (white reads
// on it at 4.5:1 or more), white label.
class TabLook : public ComponentOf<TabLook> {
public:
    ObjRef page, label;
    void tick() override {
        const bool open = game::shown(page);
        if (auto* img = object().get<UIImage>()) img->color = open ? kit::colors::heading : kit::colors::white;
        if (auto* t = label.get() ? label->get<UIText>() : nullptr)
            t->color = open ? kit::colors::white : kit::colors::ink;
    }
};

// A tab button: a wide pill with its label in the player's language.
SceneObject& tab_button(Scene& s, const std::string& name, SceneObject& parent, float x, game::Text text,
                        std::function<void()> on_click) {
    auto& b = kit::ui_button(s, name, &parent, {x, 600}, {300, 150}, "btn_wide", std::move(on_click));
    auto& label = kit::ui_text(s, name + "Label", &b, {0, 0}, {280, 120}, std::string(text.en), 50, kit::colors::ink);
    label.add<game::LocalText>(text);
    b.add<TabLook>().label = &label;
    return b;
}

}  // namespace

SceneObject& build_shop_panel(Scene& s, SceneObject& box_manager, BoxManager& shop) {
    auto& panel = s.create("ShopPanel", &box_manager);
    panel.add<Canvas>().order = 35;
    shop.Shop = &panel;
    auto& dim = kit::ui_image(s, "ShopDim", &panel, {0, 0}, {1080, 1920}, "white", {0.05f, 0.07f, 0.12f, 0.7f});
    kit::ui_image(s, "ShopCard", &dim, {0, 0}, {1020, 1720}, "panel");
    // The title keeps a margin to the card's rim, as the coin balance does on the right.
    kit::ui_text(s, "ShopTitle", &dim, {-170, 740}, {520, 130}, "SHOP", 92, kit::colors::ink, TextAlign::Left)
        .add<game::LocalText>(game::texts::kShop);
    kit::ui_image(s, "ShopCoin", &dim, {150, 745}, {90, 90}, "icon_coin").get<UIImage>()->takes_touches = false;
    kit::ui_text(s, "ShopCoins", &dim, {340, 745}, {260, 90}, "0", 64, kit::colors::ink, TextAlign::Left)
        .add<CoinBalanceText>();

    auto& item_btn = tab_button(s, "ItemTabBtn", dim, -320, game::texts::kItemsTab, [&shop] { shop.ItemShop(); });
    auto& costume_btn =
        tab_button(s, "CostumeTabBtn", dim, 0, game::texts::kCostumesTab, [&shop] { shop.CostumeShop(); });
    auto& colour_btn = tab_button(s, "ColorTabBtn", dim, 320, game::texts::kColoursTab, [&shop] { shop.ColorShop(); });

    auto& items = kit::ui_node(s, "ItemTab", &dim, kShopPageCentre, kShopPageSize);
    auto& costume = kit::ui_node(s, "CostumeTab", &dim, kShopPageCentre, kShopPageSize);
    auto& colour = kit::ui_node(s, "ColorTab", &dim, kShopPageCentre, kShopPageSize);
    shop.items = &items;
    shop.costume = &costume;
    shop.color = &colour;
    item_btn.get<TabLook>()->page = &items;
    costume_btn.get<TabLook>()->page = &costume;
    colour_btn.get<TabLook>()->page = &colour;
    build_item_tab(s, items, shop);
    build_costume_tab(s, costume, shop);
    build_colour_tab(s, colour, shop);
    costume.set_active(false);
    colour.set_active(false);

    kit::icon_button(s, "ShopOffBtn", &dim, {0, -770}, 150, "icon_close", [&shop] { shop.ShopOff(); },
                     {0.9f, 0.35f, 0.3f, 1});
    panel.set_active(false);
    return panel;
}

}  // namespace lb
