/*
 * Spawns a burst of particles at the object's position and moves them on each tick until their age
 * reaches their life. A second play() adds to the particles still in flight.
 */
#include "engine/particles.h"

#include <cmath>

#include "engine/engine.h"

namespace lb {

void ParticleSystem::on_start() {
    // A play() made before the start has already set played_, so the burst isn't doubled.
    if (desc.play_on_start && !played_) play();
}

void ParticleSystem::play() {
    played_ = true;
    Random& rng = engine().cosmetic_random();
    Vec3 origin = object().position();
    for (int i = 0; i < desc.burst; ++i) {
        float a = rng.range(desc.angle_min, desc.angle_max) * 3.14159265f / 180.f;
        float s = rng.range(desc.speed_min, desc.speed_max);
        Particle p;
        p.pos = origin;
        p.vel = {std::cos(a) * s, std::sin(a) * s, 0};
        p.life = desc.lifetime * rng.range(0.7f, 1.3f);
        p.rotation = desc.random_rotation ? rng.range(0.f, 360.f) : 0.f;
        p.spin = desc.spin * (rng.value() < 0.5f ? -1.f : 1.f);
        particles_.push_back(p);
    }
}

void ParticleSystem::tick() {
    float dt = engine().time().delta;
    if (dt <= 0) return;
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity first, so this step already moves at the new speed.
        p.vel.y += desc.gravity * dt;
        p.pos = p.pos + p.vel * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

}  // namespace lb
