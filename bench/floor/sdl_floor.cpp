// The floor of the desktop game's start-up: an SDL2 program that opens a window with a GLES2
// context (the game's first choice), paints one frame, presents it and waits until it is
// painted, then prints its own peak memory and exits. The window is sized as the game sizes
// its own: 9:16, 85% of the display's usable height (540x960 if SDL cannot say). bench/startup_vs_floor.sh runs it
// beside `loadingbay --first-frame-only`.
#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "bench/floor/gl_frame.h"
#include "bench/floor/peak_memory.h"

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_floor: SDL: %s\n", SDL_GetError());
        return 1;
    }
    int w = 540, h = 960;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        h = std::max(320, usable.h * 85 / 100);
        w = h * 9 / 16;
        if (w > usable.w) {
            w = std::max(180, usable.w * 85 / 100);
            h = w * 16 / 9;
        }
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl) {
        std::fprintf(stderr, "sdl_floor: window: %s\n", SDL_GetError());
        return 1;
    }
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
    if (!paint_one_frame(dw, dh)) {
        std::fprintf(stderr, "sdl_floor: painting failed\n");
        return 1;
    }
    SDL_GL_SwapWindow(window);
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);  // waits for the painting, as the game does
    std::printf("sdl_floor: presented %dx%d\n", dw, dh);
    print_peak_memory("sdl_floor");
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
