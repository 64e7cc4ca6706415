// A GL ES 2.0 context with no window, for the headless shell, the tests and the benchmarks.
//
// EGL on Mesa's surfaceless platform: no display server, no GPU and no window are needed; as
// root in a bare container Mesa falls back to its software rasteriser (llvmpipe). Since there
// is no window surface, the "screen" is a framebuffer object of the requested size that
// make_current() binds; the renderer draws into whatever framebuffer is bound, so it paints
// into that one. The owner (shell, test fixture) creates one context, keeps it for its whole
// life and destroys it after the renderer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lb {

class EglContext {
public:
    // A current context with a w x h RGBA screen framebuffer bound, or null and `error` set.
    static std::unique_ptr<EglContext> create(int w, int h, std::string* error);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // Makes the context current on this thread and binds the screen framebuffer.
    bool make_current();
    // The GL name of the screen framebuffer (bind it again after drawing into a target).
    unsigned screen_framebuffer() const { return fbo_; }
    int width() const { return w_; }
    int height() const { return h_; }
    // The screen framebuffer's pixels, RGBA, rows top to bottom (finishes pending drawing).
    std::vector<uint8_t> read_screen();
    // "vendor / renderer / version" of the GL implementation, for logs.
    std::string describe() const;

private:
    EglContext() = default;
    bool create_screen(std::string* error);

    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
    unsigned fbo_ = 0, colour_tex_ = 0;
    int w_ = 0, h_ = 0;
};

}  // namespace lb
