// The page's canvas and its WebGL 1 context, which the shared GLES2 renderer draws into.
//
// The page lays the canvas out (CSS: the screen inside the safe-area insets); this class keeps
// its drawing buffer at that size times the device's pixel ratio, capped so that weak phones with
// dense screens keep their frame rate. The web shell calls fit() at the start of every frame and
// hands the pixel size to the engine. One canvas per page; the context stays current.
#pragma once
#include <memory>
#include <string>

namespace lb {

class WebCanvas {
public:
    // `selector` is a CSS selector such as "#canvas". Null with `error` set when the browser
    // gives no WebGL context.
    static std::unique_ptr<WebCanvas> create(const std::string& selector, double max_pixel_ratio, std::string* error);
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Matches the drawing buffer to the canvas's CSS size; true when the pixel size changed.
    bool fit();
    int width() const { return width_; }  // drawing-buffer pixels
    int height() const { return height_; }
    // Drawing-buffer pixels per CSS pixel, as the last fit() set them (input positions).
    double scale_x() const { return scale_x_; }
    double scale_y() const { return scale_y_; }
    const std::string& selector() const { return selector_; }
    std::string describe() const;

private:
    WebCanvas() = default;
    std::string selector_;
    double max_ratio_ = 2;
    int context_ = 0;
    int width_ = 0, height_ = 0;
    double scale_x_ = 1, scale_y_ = 1;
};

}  // namespace lb
