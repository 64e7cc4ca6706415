// Small decorations with no game logic: a spinning object, a blinking image, boxes that glide
// sideways and their spawner, and the mode-change component that clears effects and holds
// time still until it is told to go on.
#pragma once
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace lb {

// Spins about the vertical axis at 100 degrees per second (drawn as the picture turning edge-on).
class Rotate : public ComponentOf<Rotate> {
public:
    Vec3 angle;
    void on_start() override { angle = object().local_euler(); }
    void tick() override {
        angle.y += engine().time().delta * 100;
        object().set_local_euler(angle);
    }
};

class ModeControl : public ComponentOf<ModeControl> {
public:
    void ModeOn() {
        for (auto* p : scene().find_all_with_tag("particle")) scene().destroy(*p);
        engine().time().time_scale = 0;
    }
    void ModeStart() {
        engine().time().time_scale = 1;
        object().set_active(false);
    }
};

class Blinking : public ComponentOf<Blinking> {
public:
    float FadeTime = 1;
    ObjRef fadeImg;
    float time = 0;
    float checkTime = 0.18f;
    bool up = true;
    Color fadecolor;

    void on_start() override;
    void tick() override;

private:
    void apply();
};

class BoxMove : public ComponentOf<BoxMove> {
public:
    float speed = 0.6f;
    float limit_x = 1.4f;  // past this world x the box is gone
    void tick() override {
        object().translate_own_x(speed * engine().time().delta);
        if (object().position().x > limit_x) scene().destroy(object());
    }
};

class BoxMoveManager : public ComponentOf<BoxMoveManager> {
public:
    ObjRef box1spot, box2spot, box3spot, box;
    void MakeBox1() { make(box1spot); }
    void MakeBox2() { make(box2spot); }
    void MakeBox3() { make(box3spot); }

private:
    void make(const ObjRef& spot) {
        if (auto* s = spot.get())
            if (auto* t = box.get()) scene().spawn(*t, s->position());
    }
};

}  // namespace lb
