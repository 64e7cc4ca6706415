// The desktop window: an SDL2 window with a GL ES 2.0 context for the renderer.
//
// The desktop shell creates one SdlWindow before the renderer and destroys it after; it runs
// the event loop itself (SDL_PollEvent) and calls swap() after each draw. The window is
// portrait 9:16 and resizable; on a high-density display the drawable (in pixels) is larger
// than the window (in screen points), and the drawable size is what the renderer draws at.
// Where the driver has no ES 2.0 context, the window takes the desktop GL context SDL offers,
// which runs the same shader (the renderer keeps to the ES 2.0 subset).
#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace lb {

struct WindowDesc {
    const char* title = "Loading Bay";
    int width = 540, height = 960;  // screen points
    bool vsync = true;
    bool resizable = true;
};

class SdlWindow {
public:
    // Initialises SDL's video, opens the window and makes its context current; null with
    // `error` set when that fails.
    static std::unique_ptr<SdlWindow> create(const WindowDesc& desc, std::string* error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* window() const { return window_; }
    // The size in pixels the renderer draws at (changes when the window is resized or moves
    // to a display of another density).
    void drawable_size(int& w, int& h) const;
    bool make_current();
    void swap();
    // True if the context is GL ES (false: the desktop fallback).
    bool is_gles() const { return gles_; }
    // "vendor / renderer / version", for the log.
    std::string describe() const;

private:
    SdlWindow() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool gles_ = false;
};

}  // namespace lb
