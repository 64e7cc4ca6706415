// Off-screen drawing as the game sees it: render targets that a camera draws into instead of
// the screen, and pixel read-back from them (the colour picker reads the colour under a finger).
//
// The shell that has a renderer hands the engine an implementation (platform/gl/ adapts its
// Renderer); without one (headless --no-draw, most tests) the engine has none and the game
// reads nothing back. Colours come back as 0..1 floats, as blended into the target.
#pragma once
#include <vector>

#include "engine/draw_list.h"
#include "engine/math.h"

namespace lb {

// A read-back image: `w` x `h` colours, rows top to bottom.
struct ColorImage {
    int w = 0, h = 0;
    std::vector<Color> pixels;
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    Color at(int x, int y) const { return pixels[size_t(y) * size_t(w) + size_t(x)]; }
};

class OffscreenDrawing {
public:
    virtual ~OffscreenDrawing() = default;
    // A target of w x h pixels; a positive id, or 0 when none could be made.
    virtual int create_target(int w, int h) = 0;
    virtual void destroy_target(int target) = 0;
    // Paints the list into the target (the list's screen size is the target's).
    virtual void draw_into(int target, const DrawList& list) = 0;
    // The target's pixels in the rectangle; the caller keeps the rectangle inside the target.
    virtual ColorImage read_rect(int target, int x, int y, int w, int h) = 0;
    // Whether every picture can be drawn yet (art may still be loading after start-up).
    virtual bool art_ready() const { return true; }
};

// An off-screen target owned by a component: made on request, released with its owner. A copy
// (a template's spawn) starts without a target of its own.
class RenderTarget {
public:
    RenderTarget() = default;
    RenderTarget(const RenderTarget&) {}
    RenderTarget& operator=(const RenderTarget&) = delete;
    ~RenderTarget() { release(); }

    // A w x h target on `drawing` (kept when it already has that size); false when none.
    bool ensure(OffscreenDrawing* drawing, int w, int h) {
        if (drawing == drawing_ && id_ != 0 && w == w_ && h == h_) return true;
        release();
        if (!drawing || w <= 0 || h <= 0) return false;
        drawing_ = drawing;
        id_ = drawing->create_target(w, h);
        w_ = w;
        h_ = h;
        return id_ != 0;
    }
    void release() {
        if (drawing_ && id_ != 0) drawing_->destroy_target(id_);
        drawing_ = nullptr;
        id_ = w_ = h_ = 0;
    }
    int id() const { return id_; }
    int w() const { return w_; }
    int h() const { return h_; }
    OffscreenDrawing* drawing() const { return drawing_; }

private:
    OffscreenDrawing* drawing_ = nullptr;
    int id_ = 0, w_ = 0, h_ = 0;
};

}  // namespace lb
