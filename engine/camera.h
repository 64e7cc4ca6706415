// Orthographic cameras looking along +z at the x-y plane, and the mapping between world,
// viewport and screen pixels (origin top-left, y down).
#pragma once
#include "engine/scene.h"

namespace lb {

class Camera : public ComponentOf<Camera> {
public:
    float ortho_size = 9.6f;    // half the visible height in world units
    Rect viewport{0, 0, 1, 1};  // normalised, origin bottom-left (x, y, width, height)
    int depth = 0;              // cameras draw in ascending depth
    Color background{0.1f, 0.1f, 0.12f, 1};
    // 0: the camera paints the screen. Otherwise the off-screen target it draws into, on demand
    // only (Engine::build_camera_list), or none yet when negative; either way such a camera is
    // left out of the screen's picture.
    int target = 0;

    // Viewport in screen pixels, top-left origin.
    Rect pixel_rect(int screen_w, int screen_h) const;
    Vec2 world_to_screen(Vec3 world, int screen_w, int screen_h) const;
    Vec3 screen_to_world(Vec2 screen, int screen_w, int screen_h) const;
    // World units to pixels along both axes.
    float pixels_per_unit(int screen_w, int screen_h) const;
    bool contains(Vec2 screen, int screen_w, int screen_h) const;
};

}  // namespace lb
