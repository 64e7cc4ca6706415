/*
 * Builds run-time UI objects in layers: node makes an object with a rectangle, image draws a
 * picture on a node, button adds a click handler to an image, and text puts a fitted label on a
 * node. make_root supplies the canvas object to parent them under. Text is sized from an estimate
 * of its widest line in ems, so no font is consulted.
 */
#include "services/overlay_kit.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui_layout.h"

namespace lb::overlay {

SceneObject& make_root(Scene& s, const std::string& name, Color shade, std::function<void()> on_back) {
    auto& root = s.create(name);
    auto& canvas = root.add<Canvas>();
    canvas.order = kCanvasOrder;
    if (Camera* cam = main_camera(s)) canvas.camera = &cam->object();
    // Wider and taller than any screen, so the game behind never shows through a gap.
    auto& cover =
        image(s, name + "Shade", root, {0, 0}, {Canvas::kRefWidth * 3, Canvas::kRefHeight * 3}, "white", shade, true);
    cover.add<UIButton>().on_back = std::move(on_back);
    return root;
}

SceneObject& node(Scene& s, const std::string& name, SceneObject& parent, Vec2 pos, Vec2 size) {
    auto& o = s.create(name, &parent, {pos.x, pos.y, 0});
    o.add<UIRect>(size);
    return o;
}

SceneObject& image(Scene& s, const std::string& name, SceneObject& parent, Vec2 pos, Vec2 size,
                   const std::string& picture, Color color, bool takes_touches) {
    auto& o = node(s, name, parent, pos, size);
    o.add<UIImage>(picture, color).takes_touches = takes_touches;
    return o;
}

UIText& text(Scene& s, const std::string& name, SceneObject& parent, Vec2 pos, Vec2 size, std::string_view content,
             float px, Color color, TextAlign align) {
    auto& o = node(s, name, parent, pos, size);
    auto& t = o.add<UIText>(std::string(content), px, color);
    t.align = align;
    // Runs last because it looks up the UIRect that node() added, and it replaces the unfitted
    // size given to the constructor.
    set_fitted(t, content, px);
    return t;
}

SceneObject& button(Scene& s, const std::string& name, SceneObject& parent, Vec2 pos, Vec2 size,
                    const std::string& picture, Color color, std::function<void()> on_click) {
    auto& o = image(s, name, parent, pos, size, picture, color, true);
    o.add<UIButton>(std::move(on_click));
    return o;
}

namespace {
// A newline resets the running width and the maximum is kept: "Ab", a newline and three Hangul
// syllables give 1.24, then 3.0, so 3.0.
float widest_line_ems(std::string_view content) {
    float widest = 0, line = 0;
    for (size_t i = 0; i < content.size();) {
        auto lead = static_cast<unsigned char>(content[i]);
        // A sequence cut off at the end only carries i past the size, which ends the loop.
        size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        line = lead == '\n' ? 0 : line + (n == 1 ? 0.62f : 1.0f);
        widest = std::max(widest, line);
        i += n;
    }
    return widest;
}
}  // namespace

float text_width(std::string_view content, float px) { return widest_line_ems(content) * px; }

float fit_px(std::string_view content, float width, float px) {
    float widest = widest_line_ems(content);
    // Empty text has width 0 and must leave here, before the division. Five Hangul syllables at 40
    // px need 200, so a width of 150 gives 30 px.
    if (widest <= 0 || widest * px <= width) return px;
    return width / widest;
}

void set_fitted(UIText& t, std::string_view content, float px) {
    t.text = std::string(content);
    auto* r = t.object().get<UIRect>();
    // px is the upper limit on each call. Pass the design size, not the current font_px, or a
    // label once shrunk stays small for shorter text.
    t.font_px = r ? fit_px(content, r->size.x, px) : px;
}

}  // namespace lb::overlay
