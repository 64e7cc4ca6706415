/*
 * Play starts a clock at 0, and tick derives both the camera's offset and the flash's alpha from
 * it until it returns to -1, the idle state.
 */
#include "gameplay/game_over_jolt.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/sprite.h"
#include "gamekit/kit.h"

namespace lb {

void GameOverJolt::Play() {
    // Played again in mid-shake, the camera is off its place; taking that position as home would
    // leave it displaced for good.
    if (!playing())
        if (auto* cam = camera.get()) camera_home_ = cam->position();
    time_ = 0;
    if (auto* flash = object().get<Sprite>()) {
        flash->enabled = true;
        flash->color.a = flash_alpha;
    }
    game::play_sound(scene(), "GameOverSting");
}

void GameOverJolt::tick() {
    if (!playing()) return;
    time_ += engine().time().delta;
    if (auto* cam = camera.get()) {
        const float left = 1.f - time_ / shake_seconds;
        Vec3 at = camera_home_;
        if (left > 0) {
            Random& r = engine().cosmetic_random();
            at.x += shake_size * left * r.range(-1.f, 1.f);
            at.y += shake_size * left * r.range(-1.f, 1.f);
        }
        cam->set_position(at);
    }
    if (auto* flash = object().get<Sprite>()) {
        flash->color.a = flash_alpha * std::max(0.f, 1.f - time_ / flash_seconds);
        flash->enabled = flash->color.a > 0;
    }
    // Waits for the longer effect, so by now this tick has put the camera home and hidden the
    // flash.
    if (time_ >= std::max(shake_seconds, flash_seconds)) time_ = -1;
}

}  // namespace lb
