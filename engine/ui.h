// The UI layer: widgets laid out on a 1080x1920 reference canvas.
//
// A Canvas is a root object; the objects under it carry a UIRect, and their positions are in
// reference pixels relative to the canvas centre, y up. The canvas is mapped onto its camera's
// viewport. Widgets draw in hierarchy order (later siblings over earlier ones) above the world.
// A touch that begins on a shown widget that takes touches belongs to the UI: a button under it
// is pressed, and the board behind never sees the touch. The back key goes first to the topmost
// shown widget that answers it (UIButton::on_back), then to whoever reads the input.
#pragma once
#include <functional>
#include <string>

#include "engine/draw_list.h"
#include "engine/scene.h"

namespace lb {

class Canvas : public ComponentOf<Canvas> {
public:
    static constexpr float kRefWidth = 1080, kRefHeight = 1920;
    ObjRef camera;  // the camera whose viewport the canvas fills; the first camera if unset
    int order = 0;  // canvases draw in ascending order
};

class UIRect : public ComponentOf<UIRect> {
public:
    UIRect() = default;
    explicit UIRect(Vec2 size) : size(size) {}
    Vec2 size{100, 100};  // reference pixels
};

class UIImage : public ComponentOf<UIImage> {
public:
    UIImage() = default;
    UIImage(std::string image, Color color = {}) : image(std::move(image)), color(color) {}
    std::string image;
    Color color;
    bool takes_touches = true;
    float rotation = 0;
};

class UIText : public ComponentOf<UIText> {
public:
    UIText() = default;
    UIText(std::string text, float font_px, Color color = {}) : text(std::move(text)), font_px(font_px), color(color) {}
    std::string text;
    float font_px = 64;  // reference pixels
    Color color;
    TextAlign align = TextAlign::Center;
    bool bold = true;
    Color shadow{0, 0, 0, 0};  // drawn first, a little down and right, when not transparent
};

class UISlider : public ComponentOf<UISlider> {
public:
    float min_value = 0, max_value = 1, value = 0;
    std::string background = "gauge_bg", fill = "gauge_fill";
    Color background_color, fill_color{1, 0.8f, 0.2f, 1};
    float fill_inset = 10;      // reference pixels between the frame and the fill
    bool interactable = false;  // the player may drag it
    float normalized() const {
        return max_value > min_value ? clamp01((value - min_value) / (max_value - min_value)) : 0.f;
    }
    std::function<void(float)> on_change;
};

class UIButton : public ComponentOf<UIButton> {
public:
    UIButton() = default;
    explicit UIButton(std::function<void()> on_click) : on_click(std::move(on_click)) {}
    std::function<void()> on_click;
    // Set on a screen that the back key closes: while it is shown, the topmost such widget
    // takes the back key (and nothing else sees it this frame).
    std::function<void()> on_back;
    bool interactable = true;
    long long presses = 0;
};

}  // namespace lb
