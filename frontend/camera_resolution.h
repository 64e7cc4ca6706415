// CameraResolution: frames its camera to the 9:16 design area on any screen, with equal bars
// above and below (a taller screen) or left and right (a wider one). It fits at creation and
// again whenever the screen changes size (a desktop window being resized).
#pragma once
#include "engine/camera.h"
#include "engine/engine.h"

namespace lb {

// The viewport of `current` fitted to 9:16 on a screen of w x h pixels.
inline Rect fit_to_portrait(Rect current, int w, int h) {
    float a = (float(w) / float(h)) / 0.5625f;
    if (a < 1) {
        current.h = a;
        current.y = (1 - a) * 0.5f;
    } else {
        current.w = 1 / a;
        current.x = (1 - 1 / a) * 0.5f;
    }
    return current;
}

class CameraResolution : public ComponentOf<CameraResolution> {
public:
    void on_create() override {
        if (auto* cam = object().get<Camera>()) base_ = cam->viewport;
        fit();
        engine().on_resize([this] { fit(); });
    }

private:
    // Every fit starts from the viewport the layout gave, so refits never add bars up.
    void fit() {
        if (auto* cam = object().get<Camera>())
            cam->viewport = fit_to_portrait(base_, engine().screen_w(), engine().screen_h());
    }
    Rect base_{0, 0, 1, 1};
};

}  // namespace lb
