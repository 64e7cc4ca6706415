// EGL surfaceless context: see egl_context.h for who owns it and why there is no window.
#include "platform/headless/egl_context.h"
#include "platform/gl/gl_texture.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lb {

namespace {

// Matches whole space-separated names, so a name that is only the start of a longer one does not
// count. The p == list test comes first, which keeps p[-1] from reading before the string.
bool has_extension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// eglGetError() reports on the latest EGL call of this thread and resets the code, so this has to
// run before any other EGL call.
std::string egl_error(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

// The surfaceless display of Mesa: no window system, no device needed.
EGLDisplay open_surfaceless_display(std::string* error) {
    // Without a display this asks for the client extensions. EGL may answer null, which
    // has_extension() treats as an empty list.
    const char* client_ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!has_extension(client_ext, "EGL_MESA_platform_surfaceless")) {
        *error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless); is Mesa's libegl-mesa0 installed?";
        return EGL_NO_DISPLAY;
    }
    // An extension entry point has to be looked up at run time, since the EGL library need not
    // export it for linking.
    auto get_platform_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!get_platform_display) {
        *error = "eglGetPlatformDisplayEXT is missing";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay dpy = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY) *error = egl_error("eglGetPlatformDisplayEXT(surfaceless)");
    return dpy;
}

}  // namespace

// Goes from display to config to context to screen, each step needing the one before. Every handle
// is stored in `ctx` as soon as it is valid, so an early return lets the destructor release what
// exists so far. On success the context is current on the calling thread with the screen
// framebuffer bound.
std::unique_ptr<EglContext> EglContext::create(int w, int h, std::string* error) {
    std::string ignored;
    // From here on `error` can be written without a null check, also in the helpers it is passed
    // to.
    if (!error) error = &ignored;
    if (w <= 0 || h <= 0) {
        *error = "screen size must be positive";
        return nullptr;
    }
    // Mesa reads these when the display is initialised. Software rendering gives the same
    // pixels on every machine; a caller who wants the GPU sets LIBGL_ALWAYS_SOFTWARE=0 first.
    setenv("EGL_PLATFORM", "surfaceless", 0);
    // The final 0 keeps a value already in the environment. Both variables must be set before the
    // display is opened below.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);

    std::unique_ptr<EglContext> ctx(new EglContext());
    ctx->w_ = w;
    ctx->h_ = h;
    EGLDisplay dpy = open_surfaceless_display(error);
    if (dpy == EGL_NO_DISPLAY) return nullptr;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(dpy, &major, &minor)) {
        *error = egl_error("eglInitialize");
        return nullptr;
    }
    // Stored only once initialised: the destructor takes an empty display_ to mean there is
    // nothing to release.
    ctx->display_ = dpy;
    if (!has_extension(eglQueryString(dpy, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        *error = "EGL display cannot make a context current without a surface (EGL_KHR_surfaceless_context)";
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        *error = egl_error("eglBindAPI(GLES)");
        return nullptr;
    }

    // No surface is ever created, so any surface type will do.
    const EGLint config_attribs[] = {EGL_SURFACE_TYPE,
                                     EGL_DONT_CARE,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES2_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig() can succeed with no match, so the count is checked as well. A display that
    // allows contexts without a config can still go on.
    if (!eglChooseConfig(dpy, config_attribs, &config, 1, &count) || count < 1) {
        if (!has_extension(eglQueryString(dpy, EGL_EXTENSIONS), "EGL_KHR_no_config_context")) {
            *error = egl_error("eglChooseConfig(GLES2, RGBA8)");
            return nullptr;
        }
        config = nullptr;  // EGL_NO_CONFIG_KHR
    }
    const EGLint context_attribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext gl = eglCreateContext(dpy, config, EGL_NO_CONTEXT, context_attribs);
    if (gl == EGL_NO_CONTEXT) {
        *error = egl_error("eglCreateContext(GLES2)");
        return nullptr;
    }
    // Stored before it is made current, so that a failure there still destroys it.
    ctx->context_ = gl;
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, gl)) {
        *error = egl_error("eglMakeCurrent(surfaceless)");
        return nullptr;
    }
    // Issues GL calls, so it must come after eglMakeCurrent().
    if (!ctx->create_screen(error)) return nullptr;
    return ctx;
}

// Builds the framebuffer that stands in for a window, with a texture as its colour buffer. Needs
// the context current and leaves the framebuffer bound. On failure the GL objects stay in their
// fields for the destructor to delete.
bool EglContext::create_screen(std::string* error) {
    colour_tex_ = make_texture(GL_RGBA, w_, h_, nullptr, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_tex_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        *error = "the " + std::to_string(w_) + "x" + std::to_string(h_) + " screen framebuffer is incomplete";
        return false;
    }
    glViewport(0, 0, w_, h_);
    // Opaque black, so a read before the first draw returns 0, 0, 0, 255 for each pixel.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

EglContext::~EglContext() {
    if (!display_) return;
    if (context_) {
        // GL deletes act on the current context, which may be another one by now. If the switch
        // fails they are skipped, as the names would mean other objects there; destroying the
        // context releases its own.
        if (eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
            if (fbo_) glDeleteFramebuffers(1, &fbo_);
            if (colour_tex_) glDeleteTextures(1, &colour_tex_);
        }
        // A context that is still current is only marked for deletion, so it is released from the
        // thread first. Afterwards this thread has no current context, even if another was current
        // before.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    // The display is shared by every context of the process (EGL hands out one per platform);
    // terminating it here would pull it from under a second context, so it stays initialised.
}

// The framebuffer binding and viewport belong to the context and may have changed since, so both
// are set back to the whole screen. If the switch fails, neither is touched.
bool EglContext::make_current() {
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, w_, h_);
    return true;
}

// The context must already be current; this does not switch to it. The caller's framebuffer
// binding is put back after the read, so a bound render target stays bound.
std::vector<uint8_t> EglContext::read_screen() {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The cast comes first so that the whole product is computed in size_t and not in int.
    std::vector<uint8_t> bottom_up(static_cast<size_t>(w_) * h_ * 4);
    glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL counts rows from the bottom; the screen's top row is GL's last.
    std::vector<uint8_t> rows(bottom_up.size());
    const size_t stride = static_cast<size_t>(w_) * 4;
    // With h_ = 3, rows 0, 1 and 2 are copied from GL rows 2, 1 and 0.
    for (int y = 0; y < h_; ++y)
        std::memcpy(rows.data() + y * stride, bottom_up.data() + (h_ - 1 - y) * stride, stride);
    return rows;
}

// Needs a current context: without one glGetString() returns null, and each part becomes "?".
std::string EglContext::describe() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_VENDOR) + " / " + str(GL_RENDERER) + " / " + str(GL_VERSION);
}

}  // namespace lb
