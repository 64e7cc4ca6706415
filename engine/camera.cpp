/*
 * Converts between world units, with y up, and screen pixels, with y down, through one viewport
 * rectangle and scale.
 */
#include "engine/camera.h"

namespace lb {

Rect Camera::pixel_rect(int sw, int sh) const {
    // The viewport is in screen fractions from the bottom: y 0 and h 0.25 on 1920 pixels start at
    // 1440.
    return {viewport.x * float(sw), (1.f - viewport.y - viewport.h) * float(sh), viewport.w * float(sw),
            viewport.h * float(sh)};
}

float Camera::pixels_per_unit(int sw, int sh) const {
    Rect r = pixel_rect(sw, sh);
    // ortho_size is half the visible height: 1920 pixels at size 5 give 192 per unit.
    return ortho_size > 0 ? r.h / (2.f * ortho_size) : 1.f;
}

Vec2 Camera::world_to_screen(Vec3 w, int sw, int sh) const {
    Rect r = pixel_rect(sw, sh);
    Vec3 c = object().position();
    float ppu = pixels_per_unit(sw, sh);
    return {r.x + r.w * 0.5f + (w.x - c.x) * ppu, r.y + r.h * 0.5f - (w.y - c.y) * ppu};
}

Vec3 Camera::screen_to_world(Vec2 s, int sw, int sh) const {
    Rect r = pixel_rect(sw, sh);
    Vec3 c = object().position();
    float ppu = pixels_per_unit(sw, sh);
    return {c.x + (s.x - (r.x + r.w * 0.5f)) / ppu, c.y - (s.y - (r.y + r.h * 0.5f)) / ppu, c.z};
}

bool Camera::contains(Vec2 s, int sw, int sh) const {
    Rect r = pixel_rect(sw, sh);
    return s.x >= r.x && s.x < r.x + r.w && s.y >= r.y && s.y < r.y + r.h;
}

}  // namespace lb
