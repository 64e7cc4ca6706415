/*
 * Turns canvas-relative positions into screen pixels and finds the widget under a point. Each
 * canvas gets a viewport, a scale and an origin from layout_canvas, and widget_rect applies them
 * to one object. for_each_widget walks the shown trees parent first, and top_widget_at relies on
 * that order to pick the frontmost hit. Nothing is cached, so each call reads the scene as it
 * stands.
 */
#include "engine/ui_layout.h"

#include <algorithm>

namespace lb {

// Cameras and canvases are components of shown objects: the scene's live list (in creation
// order, as all its objects are) holds every one there is to find.
Camera* main_camera(const Scene& scene) {
    // On equal depth the strict comparison keeps the camera found first; one with a nonzero target
    // is never chosen.
    Camera* best = nullptr;
    for (auto* o : scene.live_objects()) {
        if (o->destroyed() || !o->active()) continue;
        if (auto* c = o->get<Camera>(); c && c->target == 0)
            if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

UILayout layout_canvas(const Scene& scene, const Canvas& canvas, int sw, int sh) {
    Camera* cam = nullptr;
    if (auto* o = canvas.camera.get()) cam = o->get<Camera>();
    if (!cam) cam = main_camera(scene);
    Rect vp = cam ? cam->pixel_rect(sw, sh) : Rect{0, 0, float(sw), float(sh)};
    // The smaller ratio keeps the whole reference canvas visible: a 1080x2400 viewport gives
    // min(1, 1.25) = 1, leaving 240 pixels spare above and below.
    float scale = std::min(vp.w / Canvas::kRefWidth, vp.h / Canvas::kRefHeight);
    return {vp, scale, canvas.object().position()};
}

Rect widget_rect(const UILayout& l, const SceneObject& obj, const UIRect& rect) {
    Vec3 p = obj.position() - l.origin + obj.anim_offset;
    float s = l.scale * obj.anim_scale;
    float w = rect.size.x * obj.scale.x * s, h = rect.size.y * obj.scale.y * s;
    float cx = l.viewport.x + l.viewport.w * 0.5f + p.x * l.scale;
    // Canvas y runs up and screen y down, hence the minus: in a 540x960 viewport at 0,0 with scale
    // 0.5, a widget at (100, 200) is centred on (320, 380).
    float cy = l.viewport.y + l.viewport.h * 0.5f - p.y * l.scale;
    return {cx - w * 0.5f, cy - h * 0.5f, w, h};
}

namespace {
void walk(SceneObject& o, const UILayout& l, const std::function<void(SceneObject&, const UILayout&)>& fn) {
    // Returning here skips the whole subtree, so children of a hidden object are not visited.
    if (!o.active_self() || o.destroyed()) return;
    fn(o, l);
    // Children may be added while we walk (a button spawning something): index, not iterator.
    for (size_t i = 0; i < o.children().size(); ++i) walk(*o.children()[i], l, fn);
}
}  // namespace

void for_each_widget(const Scene& scene, int sw, int sh, const std::function<void(SceneObject&, const UILayout&)>& fn) {
    std::vector<Canvas*> canvases;
    for (auto* o : scene.live_objects())
        if (!o->destroyed() && o->active())
            if (auto* c = o->get<Canvas>()) canvases.push_back(c);
    // Stable, so canvases of equal order stay in the scene's list order.
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->order < b->order; });
    for (auto* c : canvases) {
        UILayout l = layout_canvas(scene, *c, sw, sh);
        for (size_t i = 0; i < c->object().children().size(); ++i) walk(*c->object().children()[i], l, fn);
    }
}

namespace {
bool takes_touches(const SceneObject& o) {
    auto* img = o.get<UIImage>();
    auto* slider = o.get<UISlider>();
    return (img && img->takes_touches) || o.get<UIButton>() || (slider && slider->interactable);
}
bool contains(const Rect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }
}  // namespace

SceneObject* top_widget_at(const Scene& scene, int sw, int sh, Vec2 point) {
    SceneObject* top = nullptr;
    for_each_widget(scene, sw, sh, [&](SceneObject& o, const UILayout& l) {
        auto* r = o.get<UIRect>();
        // Later widgets draw over earlier ones, so each hit replaces the last.
        if (r && takes_touches(o) && contains(widget_rect(l, o, *r), point)) top = &o;
    });
    return top;
}

Rect screen_rect_of(const Scene& scene, const SceneObject& widget, int sw, int sh) {
    auto* r = widget.get<UIRect>();
    const SceneObject* root = widget.parent();
    while (root && !root->get<Canvas>()) root = root->parent();
    if (!r || !root) return {};
    return widget_rect(layout_canvas(scene, *root->get<Canvas>(), sw, sh), widget, *r);
}

}  // namespace lb
