// SDL2 window and GL context; see sdl_window.h.
#include "platform/sdl2/sdl_window.h"

#include <GLES2/gl2.h>
#include <SDL.h>

namespace lb {

namespace {

// Sets the attributes SDL reads when it creates the window and context, so it has to run before
// both. The reset clears the ES profile and version left by the first attempt; otherwise the
// fallback would ask for ES again.
void ask_for_context(bool gles) {
    SDL_GL_ResetAttributes();
    if (gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::create(const WindowDesc& desc, std::string* error) {
    std::string ignored;
    // Lets the rest of the function write the error without null checks.
    if (!error) error = &ignored;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // From here on the destructor balances the video initialisation, so later failures simply
    // return null. The early return above has nothing to undo.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;

    // ES 2.0 first; then whatever GL the driver gives (the window must be made anew, since on
    // some drivers the pixel format is fixed by the first context request).
    for (bool gles : {true, false}) {
        ask_for_context(gles);
        w->window_ = SDL_CreateWindow(desc.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desc.width,
                                      desc.height, flags);
        if (!w->window_) {
            *error = std::string("SDL window: ") + SDL_GetError();
            // A failed window leaves context_ null, so the loop goes on to the fallback or ends in
            // the null return below.
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            w->gles_ = gles;
            break;
        }
        *error = std::string("SDL GL context: ") + SDL_GetError();
        // The next attempt needs a new window, and a null pointer here keeps the destructor from
        // destroying this one twice.
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) return nullptr;
    SDL_SetWindowMinimumSize(w->window_, 180, 320);
    // The swap interval applies to the current context, which SDL_GL_CreateContext has just set.
    if (desc.vsync) SDL_GL_SetSwapInterval(1);  // best effort: a driver may refuse
    // A failed ES attempt may have left its text here even though the fallback succeeded.
    error->clear();
    return w;
}

// Goes in reverse order of creation: context, window, then video. The checks cover a create() that
// stopped partway.
SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::drawable_size(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

bool SdlWindow::make_current() { return SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0; }

void SdlWindow::swap() { SDL_GL_SwapWindow(window_); }

// glGetString needs a current context and can return null, shown as "?".
std::string SdlWindow::describe() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_VENDOR) + " / " + str(GL_RENDERER) + " / " + str(GL_VERSION);
}

}  // namespace lb
