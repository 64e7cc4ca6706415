// The shop panel driven as a player drives it: opened over the running scene, its tabs and
// buttons tapped at their places on the screen through the real touch path.
#pragma once
#include <string>

#include "data/data_manager.h"
#include "engine/ui.h"
#include "engine/ui_layout.h"
#include "gamekit/kit.h"
#include "shop/box_costume.h"
#include "shop/box_manager.h"
#include "shop/click_get_color.h"
#include "game_fixture.h"

namespace lb::test {

class ShopFixture : public GameFixture {
protected:
    BoxManager& shop() { return *engine->scene().find("BoxManager")->get<BoxManager>(); }
    ClickGetColor& picker() { return *obj("ColorTab").get<ClickGetColor>(); }
    int32_t& coins() { return shared(*engine).saved.TotalCoin; }

    Vec2 centre_of(const std::string& name) {
        Rect r = screen_rect_of(engine->scene(), obj(name), engine->screen_w(), engine->screen_h());
        return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    }
    // A finger down and up on the widget in one frame, as a quick tap.
    void tap_ui(const std::string& name) {
        EXPECT_TRUE(game::shown(&obj(name))) << name << " is not on the screen";
        press_at(centre_of(name));
        step();
    }
    void open_tab(const std::string& tab_button) {
        game::show(shop().Shop, true);
        step();
        tap_ui(tab_button);
    }
    bool shown(const std::string& name) { return game::shown(&obj(name)); }
    BoxCostume& entry(int costume) { return *obj("Costume" + std::to_string(costume)).get<BoxCostume>(); }
    Color preview(int k) { return obj("PreviewBox" + std::to_string(k + 1)).get<UIImage>()->color; }
    UISlider& slider() { return *obj("BrightSlider").get<UISlider>(); }
    int log_count(const std::string& line) {
        int n = 0;
        for (auto& l : engine->log().lines()) n += l == line;
        return n;
    }
};

inline ::testing::AssertionResult same_color(Color got, Color want, float tolerance = 1e-4f) {
    auto close = [&](float a, float b) { return std::abs(a - b) <= tolerance; };
    if (close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b) && close(got.a, want.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a
                                         << ") want (" << want.r << ", " << want.g << ", " << want.b << ", " << want.a
                                         << ")";
}

}  // namespace lb::test
