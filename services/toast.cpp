/*
 * Shows a short note as its own root object, whose Toast component adds up unscaled frame time and
 * destroys that object once kSeconds is reached.
 */
#include "services/toast.h"

#include "engine/engine.h"
#include "engine/ui.h"
#include "engine/ui_layout.h"
#include "services/overlay_kit.h"

namespace lb {

void Toast::tick() {
    shown_for += engine().time().unscaled_delta;
    if (shown_for >= kSeconds) scene().destroy(object());
}

// `label` is null until show_toast has built the text widget.
std::string Toast::text() const { return label ? label->text : ""; }

void show_toast(Engine& engine, std::string_view text) {
    Scene& s = engine.scene();
    // A note already destroyed may still be found by name, so it is not destroyed twice.
    if (auto* old = s.find("Toast"); old && !old->destroyed()) s.destroy(*old);
    auto& root = s.create("Toast");
    auto& canvas = root.add<Canvas>();
    // One above the overlay screens' order, so 1001.
    canvas.order = overlay::kCanvasOrder + 1;
    if (Camera* cam = main_camera(s)) canvas.camera = &cam->object();
    auto& toast = root.add<Toast>();
    // Under the score bar: the bottom of the screen holds the reward panel and its close button.
    auto& back = overlay::image(s, "ToastBack", root, {0, 645}, {900, 150}, "btn_wide", {0.12f, 0.13f, 0.18f, 0.9f});
    toast.label = &overlay::text(s, "ToastText", back, {0, 0}, {840, 120}, text, 40, {1, 1, 1, 1});
}

}  // namespace lb
