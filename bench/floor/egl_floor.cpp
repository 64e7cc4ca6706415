// The floor of the headless game's start-up: a program that does only what any headless GLES2
// program must to show one phone-sized picture. It opens Mesa's surfaceless EGL display with
// the same software driver the game uses, makes a GLES2 context, paints one 1080x1920 frame
// into a texture and reads the whole frame back, then prints its own peak memory and
// exits. bench/startup_vs_floor.sh runs it beside `loadingbay --headless`.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/floor/gl_frame.h"
#include "bench/floor/peak_memory.h"

namespace {

int fail(const char* what) {
    std::fprintf(stderr, "egl_floor: %s failed (EGL error 0x%04x)\n", what, unsigned(eglGetError()));
    return 1;
}

}  // namespace

int main() {
    constexpr int kW = 1080, kH = 1920;
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    auto get_platform_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!get_platform_display) return fail("eglGetProcAddress(eglGetPlatformDisplayEXT)");
    EGLDisplay dpy = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, nullptr, nullptr)) return fail("eglInitialize");
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("eglBindAPI");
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
    if (!eglChooseConfig(dpy, config_attribs, &config, 1, &count)) return fail("eglChooseConfig");
    if (count < 1) config = nullptr;  // a context without a config, as the game falls back to
    const EGLint context_attribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, context_attribs);
    if (ctx == EGL_NO_CONTEXT) return fail("eglCreateContext");
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) return fail("eglMakeCurrent");

    GLuint fbo = 0, colour = 0;
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "egl_floor: the 1080x1920 target is incomplete\n");
        return 1;
    }
    if (!paint_one_frame(kW, kH)) {
        std::fprintf(stderr, "egl_floor: painting failed\n");
        return 1;
    }
    std::vector<unsigned char> pixels(size_t(kW) * kH * 4);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR) {
        std::fprintf(stderr, "egl_floor: reading the frame back failed\n");
        return 1;
    }
    std::printf("egl_floor: painted and read back %dx%d, first pixel %u %u %u\n", kW, kH, pixels[0], pixels[1],
                pixels[2]);
    print_peak_memory("egl_floor");
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(dpy, ctx);
    eglTerminate(dpy);
    return 0;
}
