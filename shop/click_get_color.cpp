/*
 * On each tick the picker camera and surface are lined up with the tab's picture, a held pointer
 * may replace the base colour, and the slider then blends that base into the chosen box's image.
 * `nativeColor` is the base shared by these steps: SetBox and a pick write it, while the slider
 * only reads it, so repeated ticks do not compound the blend. A pick runs from the raycast through
 * RTImage and draw_target to a one-pixel read-back. A failure along that path yields an empty
 * image, which callers detect by its size.
 */
#include "shop/click_get_color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "engine/ui_layout.h"

namespace lb {

namespace {

// The picker camera looks at a stretch of the world that nothing else uses.
constexpr float kPickerWorldX = 10000.f;

UIImage* image_of(const ObjRef& o) { return o.get() ? o->get<UIImage>() : nullptr; }

// Rectangles that do not meet give a size of zero, not a negative one: {0, 0, 100, 100} with {300,
// 700, 1, 1} has x0 = 300 and x1 = 100, so the width becomes 0.
Rect intersection(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

std::string describe(Color c) {
    char text[80];
    std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", double(c.r), double(c.g), double(c.b),
                  double(c.a));
    return text;
}

}  // namespace

Camera* ClickGetColor::camera() const { return cam.get() ? cam->get<Camera>() : nullptr; }

// Choosing box 0 first gives `sprite` and `nativeColor` their values before the first tick uses
// them.
void ClickGetColor::on_start() {
    SetBox(0);
    Engine& e = engine();
    if (!newRT.ensure(e.offscreen(), 1, 1)) {
        told_no_drawing_ = true;
        e.log().line("ColorPick: no off-screen drawing here, the picker reads nothing");
    }
    if (auto* c = camera()) c->target = newRT.id() != 0 ? newRT.id() : -1;  // never the screen
}

// An index outside 0..4 keeps the current choice. Otherwise the base becomes the colour the box
// shows now, with alpha set to 1.
void ClickGetColor::SetBox(int k) {
    if (k < 0 || k >= 5) return;
    sprite = Boxes[size_t(k)];
    BoxChecking(k);
    if (auto* img = image_of(sprite)) nativeColor = {img->color.r, img->color.g, img->color.b, 1};
}

void ClickGetColor::BoxChecking(int i) {
    // Clearing every mark first leaves at most one lit; an index out of range leaves none.
    for (auto& mark : BoxCheck)
        if (mark.get()) mark->set_active(false);
    if (i >= 0 && i < 5 && BoxCheck[size_t(i)].get()) BoxCheck[size_t(i)]->set_active(true);
}

Rect ClickGetColor::view_rect() const {
    const SceneObject* v = view.get();
    return v ? screen_rect_of(scene(), *v, engine().screen_w(), engine().screen_h()) : Rect{};
}

void ClickGetColor::align_surface() {
    Camera* c = camera();
    Camera* main = main_camera(scene());
    SceneObject* s = surface.get();
    if (!c || !s) return;
    // The main camera's viewport and size are copied before the conversions below, so that screen
    // points and lengths map as they do on the main screen.
    if (main) {
        c->viewport = main->viewport;
        c->ortho_size = main->ortho_size;
    }
    c->object().set_position({kPickerWorldX, 0, -10});
    const Engine& e = engine();
    const Rect r = view_rect();
    const float ppu = c->pixels_per_unit(e.screen_w(), e.screen_h());
    Vec3 centre = c->screen_to_world({r.x + r.w * 0.5f, r.y + r.h * 0.5f}, e.screen_w(), e.screen_h());
    centre.z = 0;
    s->set_position(centre);
    // At 100 pixels per unit a picture 540 pixels wide becomes 5.4 units. The collider gets the
    // same size as the sprite, so a finger hits exactly where there is something to read.
    const Vec2 size{r.w / ppu, r.h / ppu};
    if (auto* sp = s->get<Sprite>()) sp->size = size;
    if (auto* col = s->get<Collider>()) col->size = size;
}

void ClickGetColor::tick() {
    // The raycast below tests the collider, so the surface must be moved and sized first.
    align_surface();
    const InputFrame& in = engine().input();
    if (in.pointer_down)
        if (Camera* c = camera())
            if (auto hit = raycast_from_screen(scene(), *c, in.pointer, engine().screen_w(), engine().screen_h());
                hit && hit->tag == "ColorPick")
                TestGetPixel(in.pointer);

    auto* slider = bright.get() ? bright->get<UISlider>() : nullptr;
    if (!slider) return;
    const float v = slider->value;
    Color target{1, 1, 1, 1};
    float t = 0;
    if (v > 0.5f) {
        // Each half of the slider is stretched to 0..1: 0.75 gives 0.5, halfway to white, and 0.25
        // gives 0.5, halfway to black.
        t = 2 * v - 1;
    } else if (v < 0.5f) {
        target = {0, 0, 0, 1};
        t = 1 - 2 * v;
    } else {
        return;
    }
    startValue = t;
    t = clamp01(t);
    if (auto* img = image_of(sprite)) img->color = lerp(nativeColor, target, t);
}

// After a failed read `texture` is empty, but the base and the box keep their colours.
void ClickGetColor::TestGetPixel(Vec2 p) {
    texture = RTImage(p);
    // The read-back holds the one pixel under the finger.
    if (texture.w != 1 || texture.h != 1) return;
    const Color c = texture.at(0, 0);
    engine().log().line(describe(c));
    nativeColor = c;
    if (auto* img = image_of(sprite)) img->color = c;
}

bool ClickGetColor::draw_target(RenderTarget& rt, const Rect* only) {
    Engine& e = engine();
    Camera* c = camera();
    if (!c || !rt.id()) return false;
    c->target = rt.id();
    DrawList list;
    e.build_camera_list(*c, list);
    // Painting only the pixel to be read gives it the same colour as a full painting would
    // (the clip only decides which pixels are touched) for a fraction of the work; moved by
    // whole pixels to the target's one pixel, every quad covers it as it covers the screen's.
    if (only) {
        const float dx = only->x, dy = only->y;
        for (auto& cmd : list.commands) {
            // The clip is cut in screen coordinates, before the shift. For pixel (300, 700) a quad
            // at x = 250 moves to -50 and its clip to the target's pixel (0, 0).
            cmd.clip = intersection(cmd.clip, *only);
            cmd.clip.x -= dx, cmd.clip.y -= dy;
            cmd.dst.x -= dx, cmd.dst.y -= dy;
        }
        list.painted = {0, 0, only->w, only->h};
    }
    rt.drawing()->draw_into(rt.id(), list);
    // Until the surface's picture has loaded the target shows only the background: no pick.
    return rt.drawing()->art_ready();
}

ColorImage ClickGetColor::RTImage(Vec2 p) {
    const Engine& e = engine();
    // Dropping the fraction finds the pixel that contains the point: 300.9 is in column 300.
    const int x = int(std::trunc(p.x)), y = int(std::trunc(p.y));
    if (x < 0 || y < 0 || x >= e.screen_w() || y >= e.screen_h()) return {};
    const Rect pixel{float(x), float(y), 1, 1};
    if (!newRT.ensure(e.offscreen(), 1, 1) || !draw_target(newRT, &pixel)) return {};
    engine().log().line(std::to_string(e.screen_w()) + "+" + std::to_string(e.screen_h()));
    return newRT.drawing()->read_rect(newRT.id(), 0, 0, 1, 1);
}

ColorImage ClickGetColor::full_read_back() {
    const Engine& e = engine();
    RenderTarget whole;  // the screen's size, for as long as the read-back takes
    if (!whole.ensure(e.offscreen(), e.screen_w(), e.screen_h())) return {};
    const bool drawn = draw_target(whole);
    // `whole` ends with this function, so the camera is pointed away from it before either return
    // below.
    if (auto* c = camera()) c->target = newRT.id() != 0 ? newRT.id() : -1;
    if (!drawn) return {};
    return whole.drawing()->read_rect(whole.id(), 0, 0, whole.w(), whole.h());
}

// It lines up the surface itself, so it does not depend on an earlier tick, and it leaves
// `texture`, `nativeColor` and the box as they are.
std::optional<Color> ClickGetColor::pick_at(Vec2 screen) {
    align_surface();
    Camera* c = camera();
    if (!c) return std::nullopt;
    auto hit = raycast_from_screen(scene(), *c, screen, engine().screen_w(), engine().screen_h());
    if (!hit || hit->tag != "ColorPick") return std::nullopt;
    ColorImage one = RTImage(screen);
    if (one.w != 1 || one.h != 1) return std::nullopt;
    return one.at(0, 0);
}

}  // namespace lb
