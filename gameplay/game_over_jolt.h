// GameOverJolt: the moment a game is lost is felt at once, before the blinking starts: a short
// shake of the world camera, a red flash over the whole screen that fades, and the sting. The
// play controller's game-over entry calls Play(); the shake and flash run on scaled time (the
// pause panel holds them) and leave the camera exactly where it was. The shake draws from the
// cosmetic random generator, so it never changes the game's own draws.
#pragma once
#include "engine/scene.h"

namespace lb {

class GameOverJolt : public ComponentOf<GameOverJolt> {
public:
    ObjRef camera;  // the world camera that shakes
    float shake_seconds = 0.35f;
    float shake_size = 0.22f;  // world units at the start, easing to nothing
    float flash_seconds = 0.3f;
    float flash_alpha = 0.5f;

    void Play();
    void tick() override;
    bool playing() const { return time_ >= 0; }

private:
    float time_ = -1;
    Vec3 camera_home_;
};

}  // namespace lb
