/*
 * Blinks an image by ramping its alpha up to 1 and back to 0, FadeTime seconds each way, with a
 * 0.2 second wait around each turn.
 */
#include "frontend/decorations.h"

namespace lb {

void Blinking::on_start() {
    if (auto* o = fadeImg.get())
        if (auto* img = o->get<UIImage>()) fadecolor = img->color;
    fadecolor.a = 0;
}

void Blinking::apply() {
    if (auto* o = fadeImg.get())
        if (auto* img = o->get<UIImage>()) img->color = fadecolor;
}

void Blinking::tick() {
    float dt = engine().time().delta;
    checkTime += dt;
    if (!(checkTime > 0.2f)) return;
    if (up) {
        if (fadecolor.a < 1) {
            time += dt / FadeTime;
            fadecolor.a = lerp(0.f, 1.f, clamp01(time));
            apply();
            return;
        }
        up = false;
        time = 0;
        checkTime = 0;
    }
    // Straight after the peak this runs in the same tick, so one falling step shows before the
    // wait begins.
    if (fadecolor.a > 0) {
        time += dt / FadeTime;
        fadecolor.a = lerp(1.f, 0.f, clamp01(time));
        apply();
        return;
    }
    time = 0;
    checkTime = 0;
    up = true;
}

}  // namespace lb
