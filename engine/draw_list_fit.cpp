/*
 * Fits a finished list to another target by deriving one scale and offset from the two sizes, then
 * applying them to each command's rectangles and font size.
 */
#include "engine/draw_list_fit.h"

#include <algorithm>

namespace lb {

PictureFit picture_fit(int from_w, int from_h, int to_w, int to_h) {
    PictureFit f;
    // An empty size gives the default fit, scale 1 and no offset, instead of a division by zero.
    if (from_w <= 0 || from_h <= 0 || to_w <= 0 || to_h <= 0) return f;
    // 1080x1920 into 1920x1080 gives 0.5625, so 607.5 pixels wide with 656.25 left on either side.
    f.scale = std::min(float(to_w) / float(from_w), float(to_h) / float(from_h));
    f.offset = {(float(to_w) - float(from_w) * f.scale) * 0.5f, (float(to_h) - float(from_h) * f.scale) * 0.5f};
    return f;
}

void fit_draw_list(DrawList& list, int to_w, int to_h) {
    const PictureFit f = picture_fit(list.screen_w, list.screen_h, to_w, to_h);
    auto place = [&f](Rect r) {
        return Rect{f.offset.x + r.x * f.scale, f.offset.y + r.y * f.scale, r.w * f.scale, r.h * f.scale};
    };
    // Clips are viewports inside the picture, so they stay inside its place on the target.
    for (DrawCommand& c : list.commands) {
        c.dst = place(c.dst);
        c.clip = place(c.clip);
        c.font_px *= f.scale;
    }
    list.screen_w = to_w;
    list.screen_h = to_h;
}

}  // namespace lb
