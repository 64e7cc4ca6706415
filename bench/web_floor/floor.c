// The browser's floor program: the least a WebAssembly page can do to show a frame. It makes a
// WebGL 1 context on the canvas as the game does (opaque, no depth, stencil or antialiasing),
// sizes its drawing buffer to the page at the device's pixel ratio (capped at 3, as the game's),
// and clears it in every animation frame. The first frame says when it came, counted from
// navigation start, in the game's own words ("floor: first frame at N ms"), so
// bench/web_first_frame.mjs and bench/web_frame.mjs time the two the same way.
// Built by cmake/web.cmake with the game's emscripten into web/floor/, served beside the game.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <GLES2/gl2.h>
#include <math.h>
#include <stdio.h>

static int g_frames = 0;

static void fit(void) {
    double css_w = 0, css_h = 0;
    emscripten_get_element_css_size("#canvas", &css_w, &css_h);
    double ratio = emscripten_get_device_pixel_ratio();
    ratio = ratio < 1 ? 1 : ratio > 3 ? 3 : ratio;
    int w = (int)lround(css_w * ratio), h = (int)lround(css_h * ratio);
    int now_w = 0, now_h = 0;
    emscripten_get_canvas_element_size("#canvas", &now_w, &now_h);
    if (w != now_w || h != now_h) emscripten_set_canvas_element_size("#canvas", w, h);
    glViewport(0, 0, w, h);
}

static void frame(void) {
    fit();
    glClearColor(0.07f, 0.08f, 0.11f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (g_frames++ == 0) printf("floor: first frame at %ld ms\n", (long)emscripten_get_now());
}

int main(void) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.enableExtensionsByDefault = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attrs);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        printf("floor: no WebGL context\n");
        return 1;
    }
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
