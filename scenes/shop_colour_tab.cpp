// The colours page of the shop panel: the five preview boxes in the chosen costume (tap one to
// paint it), the picker surface with its camera, the brightness slider, a warning line about
// colours that look alike, and the button that pays for the five colours.
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "gamekit/lift_button.h"
#include "gamekit/local_text.h"
#include "gamekit/texts.h"
#include "gamekit/slider_drag.h"
#include "scenes/scene_kit.h"
#include "scenes/buy_button_look.h"
#include "scenes/shop_tabs.h"
#include "shop/box_manager.h"
#include "shop/click_get_color.h"
#include "shop/colour_warning.h"

namespace lb {

namespace {

constexpr float kPreviewY = 430, kPreviewStep = 180, kPreviewSize = 150;

}  // namespace

void build_colour_tab(Scene& s, SceneObject& page, BoxManager& shop) {
    auto& picker = page.add<ClickGetColor>();
    for (int k = 0; k < 5; ++k) {
        const std::string n = std::to_string(k + 1);
        const Vec2 at{(float(k) - 2) * kPreviewStep, kPreviewY};
        auto& check = shop_picture(s, "BoxCheck" + n, &page, at, {kPreviewSize + 34, kPreviewSize + 34}, "panel",
                                   kit::colors::accent);
        auto& box = kit::ui_button(
            s, "PreviewBox" + n, &page, at, {kPreviewSize, kPreviewSize}, "box", [&picker, k] { picker.SetBox(k); },
            BoxManager::kDefaultColors[size_t(k)]);
        auto& cover = shop_picture(s, "PreviewCover" + n, &box, {0, 0}, {kPreviewSize, kPreviewSize}, "white");
        cover.set_active(false);
        kit::ui_text(s, "PreviewNumber" + n, &page, {at.x, at.y - 112}, {80, 50}, n, 38, {0.4f, 0.4f, 0.45f, 1});
        shop.Boxes[size_t(k)] = &box;
        shop.Covers[size_t(k)] = &cover;
        picker.Boxes[size_t(k)] = &box;
        picker.BoxCheck[size_t(k)] = &check;
    }

    kit::ui_text(s, "ColorHint", &page, {0, 560}, {920, 60}, "", 36, {0.4f, 0.4f, 0.45f, 1})
        .add<game::LocalText>(game::texts::kColourHint);

    // What the player sees of the picker, and under it the surface the picker camera reads.
    shop_picture(s, "PickerFrame", &page, {0, 60}, {904, 464}, "white", kit::colors::ink);
    auto& view = kit::ui_image(s, "PickerView", &page, {0, 60}, {880, 440}, "color_picker");
    view.get<UIImage>()->takes_touches = true;  // the board behind never sees a pick
    picker.view = &view;
    auto& cam = s.create("PickerCam", &page);
    auto& camera = cam.add<Camera>();
    camera.target = -1;  // draws nowhere until the picker makes its target
    camera.background = {0, 0, 0, 1};
    picker.cam = &cam;
    auto& surface = s.create("PickerSurface", &page);
    surface.tag = "ColorPick";
    surface.add<Sprite>(SpriteDesc{.image = "color_picker", .size = {1, 1}});
    surface.add<Collider>(Vec2{1, 1}, 1.f);
    picker.surface = &surface;

    // Brightness: black at the left end, the picked colour in the middle, white at the right.
    auto& bright = kit::ui_node(s, "BrightSlider", &page, {0, -250}, {800, 144});
    auto& slider = bright.add<UISlider>();
    slider.value = 0.5f;
    slider.interactable = true;
    slider.background = "slider_brightness";
    slider.fill_color = {0, 0, 0, 0};
    slider.fill_inset = 30;
    bright.add<game::SliderDrag>().handle =
        &shop_picture(s, "BrightHandle", &bright, {0, 0}, {44, 170}, "btn_wide", kit::colors::accent);
    picker.bright = &bright;

    auto& warning = kit::ui_text(s, "ColorWarning", &page, {0, -392}, {920, 116}, "", 40, {0.86f, 0.22f, 0.2f, 1});
    warning.add<ColourWarning>();

    auto& pay = kit::ui_button(
        s, "ConfirmColorBtn", &page, {0, -535}, {440, 150}, "btn_wide", [&shop] { shop.ConfirmColor(); },
        kit::colors::button_green);
    game::act_on_lift(pay);  // paying happens when the finger lifts on the button
    buy_button_look(pay, [] { return BoxManager::kColorPrice; });
    shop_picture(s, "ConfirmColorCoin", &pay, {-150, 6}, {64, 64}, "icon_coin");
    kit::ui_text(s, "ConfirmColorPrice", &pay, {-50, 6}, {130, 90}, std::to_string(BoxManager::kColorPrice), 50,
                 kit::colors::white);
    kit::ui_text(s, "ConfirmColorLabel", &pay, {105, 6}, {180, 100}, "PAY", 52, kit::colors::white)
        .add<game::LocalText>(game::texts::kPay);
}

}  // namespace lb
