#include "engine/physics.h"

#include <cmath>
#include <limits>

namespace lb {

namespace {

// Slab test of a ray against an axis-aligned box; returns the entry distance (0 if inside).
bool intersect(Vec3 o, Vec3 d, Vec3 lo, Vec3 hi, float& t_enter) {
    // Starting at 0 rejects boxes behind the origin. From z -10 along +z, a box from -0.5 to 0.5
    // gives 9.5 to 10.5.
    float t0 = 0, t1 = std::numeric_limits<float>::infinity();
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const float los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
    for (int a = 0; a < 3; ++a) {
        // Parallel to these faces: there is no crossing to divide for, so the origin must already
        // lie between them.
        if (std::fabs(ds[a]) < 1e-12f) {
            if (os[a] < los[a] || os[a] > his[a]) return false;
            continue;
        }
        float inv = 1.f / ds[a];
        float ta = (los[a] - os[a]) * inv, tb = (his[a] - os[a]) * inv;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    t_enter = t0;
    return true;
}

}  // namespace

std::optional<RayHit> raycast(const Scene& scene, Vec3 origin, Vec3 direction, float max_distance) {
    float len = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (len <= 0) return std::nullopt;
    Vec3 d = direction * (1.f / len);
    std::optional<RayHit> best;
    // Only the shown objects with components can be hit: the scene's live list, in the same
    // (creation) order as all its objects, so ties go the same way.
    for (auto* obj : scene.live_objects()) {
        if (obj->destroyed()) continue;
        auto* col = obj->get<Collider>();
        if (!col || !col->enabled || !obj->active()) continue;
        Vec3 c = obj->position() + col->offset;
        Vec3 half{col->size.x * 0.5f * std::fabs(obj->scale.x), col->size.y * 0.5f * std::fabs(obj->scale.y),
                  col->depth * 0.5f};
        float t;
        if (!intersect(origin, d, c - half, c + half, t) || t > max_distance) continue;
        if (!best || t < best->distance) best = RayHit{obj, obj->tag, origin + d * t, t};
    }
    return best;
}

std::optional<RayHit> raycast_from_screen(const Scene& scene, const Camera& camera, Vec2 screen, int sw, int sh) {
    if (!camera.contains(screen, sw, sh)) return std::nullopt;
    Vec3 p = camera.screen_to_world(screen, sw, sh);
    // Leaves out boxes wholly behind the camera.
    p.z = camera.object().position().z;
    return raycast(scene, p, {0, 0, 1}, std::numeric_limits<float>::infinity());
}

}  // namespace lb
