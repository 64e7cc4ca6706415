/*
 * Creates a WebGL 1 context on a page canvas and keeps the canvas's pixel size in step with its
 * CSS size. create() makes the context current and calls fit() once before handing the object
 * over; later calls to fit() pick up layout or density changes. The destructor destroys the
 * context.
 */
#include "platform/web/web_canvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lb {

// `error` must not be null, since the failure paths write through it.
std::unique_ptr<WebCanvas> WebCanvas::create(const std::string& selector, double max_pixel_ratio, std::string* error) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;  // an opaque canvas composites faster, and the game paints every pixel
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;  // sprites only: their edges are soft in the art already
    attrs.premultipliedAlpha = EM_TRUE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    attrs.enableExtensionsByDefault = EM_FALSE;  // the renderer needs none, and enabling them all is slow
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector.c_str(), &attrs);
    // Valid handles are positive; zero or a negative result code means failure.
    if (context <= 0) {
        *error = "this browser gives no WebGL context (code " + std::to_string(static_cast<long>(context)) + ")";
        return nullptr;
    }
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        // No WebCanvas owns the context yet, so it is destroyed by hand.
        emscripten_webgl_destroy_context(context);
        *error = "cannot make the WebGL context current";
        return nullptr;
    }
    std::unique_ptr<WebCanvas> canvas(new WebCanvas);
    canvas->selector_ = selector;
    canvas->max_ratio_ = max_pixel_ratio;
    canvas->context_ = static_cast<int>(context);
    canvas->fit();
    return canvas;
}

WebCanvas::~WebCanvas() {
    if (context_ > 0) emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
}

// Returns true only when the pixel size changed.
bool WebCanvas::fit() {
    double css_w = 0, css_h = 0;
    emscripten_get_element_css_size(selector_.c_str(), &css_w, &css_h);
    // std::clamp requires max_ratio_ to be at least 1. With a limit of 2, a device ratio of 3
    // gives 2.
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, max_ratio_);
    const int w = std::max(1, static_cast<int>(std::lround(css_w * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(css_h * ratio)));
    // Taken from the rounded size, not the ratio: 101 CSS pixels at 1.25 round to 126, a scale of
    // about 1.2475. An element without width falls back to the ratio.
    scale_x_ = css_w > 0 ? w / css_w : ratio;
    scale_y_ = css_h > 0 ? h / css_h : ratio;
    // Setting a canvas's size clears it, even to the same value, so an unchanged size is left
    // alone.
    if (w == width_ && h == height_) return false;
    emscripten_set_canvas_element_size(selector_.c_str(), w, h);
    width_ = w;
    height_ = h;
    return true;
}

std::string WebCanvas::describe() const {
    char text[96];
    std::snprintf(text, sizeof text, "canvas %dx%d pixels, %.2f per CSS pixel, WebGL 1", width_, height_, scale_x_);
    return text;
}

}  // namespace lb
