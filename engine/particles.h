// Particle bursts for effects (packs popping, coins, combos). Simulated on scaled time with the
// cosmetic random generator, so an effect never changes the game's draws. Particles live in
// world space and are drawn like sprites at the system's sorting order.
#pragma once
#include <string>
#include <vector>

#include "engine/scene.h"

namespace lb {

struct ParticleDesc {
    std::string image = "particle_dot";
    int burst = 12;                            // particles emitted on play
    float lifetime = 0.6f;                     // seconds, +-30 % per particle
    float speed_min = 2, speed_max = 6;        // world units per second, in a random direction
    float size_start = 0.3f, size_end = 0.0f;  // world units
    float gravity = -6;                        // world units per second squared along y
    Color color_start{1, 1, 1, 1}, color_end{1, 1, 1, 0};
    bool random_rotation = true;
    float spin = 0;  // degrees per second, random sign
    int order = 30;
    bool play_on_start = true;
    float angle_min = 0, angle_max = 360;  // emission directions in degrees
};

class ParticleSystem : public ComponentOf<ParticleSystem> {
public:
    ParticleSystem() = default;
    explicit ParticleSystem(ParticleDesc d) : desc(std::move(d)) {}
    ParticleSystem(const ParticleSystem& o) : ComponentOf<ParticleSystem>(o), desc(o.desc) {}

    ParticleDesc desc;
    Color tint;  // multiplies the desc colours (e.g. the colour of the box)

    struct Particle {
        Vec3 pos, vel;
        float age = 0, life = 1, rotation = 0, spin = 0;
    };
    void on_start() override;
    void tick() override;
    void play();
    bool alive() const { return !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }

private:
    std::vector<Particle> particles_;
    bool played_ = false;
};

}  // namespace lb
