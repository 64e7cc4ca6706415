// Ray casts against tagged box colliders.
//
// A collider is a box around its object's world position with a depth along z. The camera
// looks along +z, so of everything under a tap the collider with the smallest near face wins:
// a pack or a coin stands at a smaller z than its box, in front of it.
#pragma once
#include <optional>
#include <string>

#include "engine/camera.h"
#include "engine/scene.h"

namespace lb {

class Collider : public ComponentOf<Collider> {
public:
    Collider() = default;
    Collider(Vec2 size, float depth = 1) : size(size), depth(depth) {}
    Vec2 size{1, 1};  // world units, centred on the object
    float depth = 1;  // extent along z, centred on the object
    Vec3 offset;
};

struct RayHit {
    SceneObject* object = nullptr;
    std::string tag;
    Vec3 point;
    float distance = 0;
};

// Nearest hit of the ray from `origin` along `direction` (need not be normalised) within
// `max_distance`; colliders of hidden objects and disabled colliders are not hit.
std::optional<RayHit> raycast(const Scene& scene, Vec3 origin, Vec3 direction, float max_distance);

// The tap ray: from the camera through a screen point (pixels, top-left origin).
std::optional<RayHit> raycast_from_screen(const Scene& scene, const Camera& camera, Vec2 screen, int screen_w,
                                          int screen_h);

}  // namespace lb
