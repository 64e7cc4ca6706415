// The engine's off-screen drawing (engine/offscreen.h) over the renderer's render targets.
// The shell that owns a Renderer makes one and hands it to the engine; both live as long as the
// GL context. Drawing into or reading a target leaves the screen bound again afterwards.
#pragma once
#include "engine/offscreen.h"
#include "platform/gl/renderer.h"

namespace lb {

class RendererOffscreen : public OffscreenDrawing {
public:
    explicit RendererOffscreen(Renderer& renderer) : renderer_(renderer) {}
    int create_target(int w, int h) override { return renderer_.create_target(w, h); }
    void destroy_target(int target) override { renderer_.destroy_target(target); }
    void draw_into(int target, const DrawList& list) override;
    ColorImage read_rect(int target, int x, int y, int w, int h) override;
    bool art_ready() const override { return renderer_.art_complete(); }

private:
    Renderer& renderer_;
};

}  // namespace lb
