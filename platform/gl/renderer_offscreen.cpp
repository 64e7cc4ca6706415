/*
 * Each call binds its target, does its work and binds 0 again, so neither depends on an earlier
 * binding.
 */
#include "platform/gl/renderer_offscreen.h"

namespace lb {

void RendererOffscreen::draw_into(int target, const DrawList& list) {
    renderer_.bind_target(target);
    renderer_.draw(list);
    renderer_.bind_target(0);
}

ColorImage RendererOffscreen::read_rect(int target, int x, int y, int w, int h) {
    renderer_.bind_target(target);
    const RgbaImage bytes = renderer_.read_pixels(x, y, w, h);
    renderer_.bind_target(0);
    // Sized from the returned image, not from w and h, so the loop matches the bytes received.
    ColorImage out{bytes.w, bytes.h, {}};
    out.pixels.resize(size_t(bytes.w) * size_t(bytes.h));
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        const uint8_t* p = &bytes.pixels[i * 4];
        out.pixels[i] = {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
    }
    return out;
}

}  // namespace lb
