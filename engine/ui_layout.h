// Where UI widgets land on the screen, shared by drawing and touch dispatch.
#pragma once
#include <functional>
#include <vector>

#include "engine/camera.h"
#include "engine/ui.h"

namespace lb {

struct UILayout {
    Rect viewport;  // the canvas area on screen, pixels
    float scale;    // screen pixels per reference pixel
    Vec3 origin;    // world position of the canvas object
};

// The layout of a canvas on a screen; the canvas's camera (or the scene's first) sets the area.
UILayout layout_canvas(const Scene& scene, const Canvas& canvas, int screen_w, int screen_h);
// Screen rectangle (pixels, top-left origin) of a widget with a UIRect.
Rect widget_rect(const UILayout& layout, const SceneObject& obj, const UIRect& rect);
// Every shown object under the shown canvases, in drawing order (back to front).
void for_each_widget(const Scene& scene, int screen_w, int screen_h,
                     const std::function<void(SceneObject&, const UILayout&)>& fn);
// The topmost shown widget that takes touches (an image that takes them, a button, a slider
// the player may drag) under a screen point, or null. The touch dispatch and buttons that act
// on lift share it, so both agree on what a finger is over.
SceneObject* top_widget_at(const Scene& scene, int screen_w, int screen_h, Vec2 point);
// The screen rectangle of a widget, through the canvas it lies under; empty when it lies under
// no canvas.
Rect screen_rect_of(const Scene& scene, const SceneObject& widget, int screen_w, int screen_h);
// The first camera by depth, or null.
Camera* main_camera(const Scene& scene);

}  // namespace lb
