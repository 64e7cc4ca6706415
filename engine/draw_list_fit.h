// A picture made for one screen shown on another: the whole picture scaled by one factor to
// fit, centred, with bars of its background colour around it. The app that shows a replay
// draws the replay's app at the screen it was recorded on (its touches are in those pixels)
// and fits it to the window this way.
#pragma once
#include "engine/draw_list.h"

namespace lb {

struct PictureFit {
    float scale = 1;
    Vec2 offset;  // where the picture's top-left corner lands, in target pixels
    // A target pixel in the picture's own pixels, and back.
    Vec2 to_picture(Vec2 target) const { return {(target.x - offset.x) / scale, (target.y - offset.y) / scale}; }
};

PictureFit picture_fit(int from_w, int from_h, int to_w, int to_h);
// Rewrites `list` (made for list.screen_w x list.screen_h) for a target of to_w x to_h.
void fit_draw_list(DrawList& list, int to_w, int to_h);

}  // namespace lb
