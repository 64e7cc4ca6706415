#include "scenes/kept_objects.h"

#include "data/data_manager.h"
#include "engine/ui.h"
#include "scenes/scene_kit.h"
#include "shop/box_manager.h"

namespace lb {

namespace {
// Shows the player's coin balance.
class CoinBalanceText : public ComponentOf<CoinBalanceText> {
public:
    void tick() override {
        if (auto* t = object().get<UIText>()) t->text = std::to_string(shared(*this).saved.TotalCoin);
    }
};
}  // namespace

void ensure_kept_objects(Scene& scene) {
    if (!scene.find("BoxManager")) {
        auto& bm = scene.create("BoxManager");
        bm.keep_across_loads = true;
        auto& shop = bm.add<BoxManager>();
        // The shop panel travels with it. Its item, costume and colour pages come with the
        // shop; until then it says so, shows the balance and closes.
        auto& panel = scene.create("ShopPanel", &bm);
        panel.add<Canvas>().order = 35;
        auto& dim = kit::ui_image(scene, "ShopDim", &panel, {0, 0}, {1080, 1920}, "white", {0.05f, 0.07f, 0.12f, 0.7f});
        kit::ui_image(scene, "ShopCard", &dim, {0, 0}, {880, 900}, "panel");
        kit::ui_text(scene, "ShopTitle", &dim, {0, 320}, {700, 120}, "SHOP", 100, kit::colors::accent);
        kit::ui_image(scene, "ShopCoin", &dim, {-60, 130}, {90, 90}, "icon_coin").get<UIImage>()->takes_touches = false;
        kit::ui_text(scene, "ShopCoins", &dim, {110, 130}, {200, 90}, "0", 64, kit::colors::ink, TextAlign::Left)
            .add<CoinBalanceText>();
        kit::ui_text(scene, "ShopSoon", &dim, {0, -60}, {760, 200}, "Items, costumes and colours\nare on their way.", 46,
                     {0.4f, 0.4f, 0.45f, 1});
        kit::icon_button(scene, "ShopOffBtn", &dim, {0, -300}, 170, "icon_close", [&shop] { shop.ShopOff(); },
                         {0.9f, 0.35f, 0.3f, 1});
        panel.set_active(false);
    }
    if (!scene.find("DataManager")) {
        auto& dm = scene.create("DataManager");
        dm.keep_across_loads = true;
        dm.add<DataManager>().BM = scene.find("BoxManager");
    }
}

}  // namespace lb
