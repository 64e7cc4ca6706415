/*
 * Runs the short life of the effects shown for a combo tap. The number reads the combo count once
 * at its start, removes any older number, sounds on its first tick, then rises and fades until it
 * destroys itself; the particle burst only plays and times out.
 */
#include "gameplay/combo_effects.h"

#include "data/shared_values.h"
#include "engine/audio.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "gamekit/kit.h"
#include "gamekit/texts.h"

namespace lb {

void ComboText::on_start() {
    time = 0;
    once = true;
    if (auto* t = object().get<WorldText>()) t->text = std::to_string(shared(*this).play.combo);
    if (auto* label = object().find_child("ComboLabel"))
        if (auto* t = label->get<WorldText>()) t->text = game::tr_s(engine(), game::texts::kCombo);
    // One number on the board: the new count takes the place of the one still floating.
    for (auto* o : scene().live_objects())
        if (o != &object() && !o->destroyed() && o->get<ComboText>()) scene().destroy(*o);
}

void ComboText::tick() {
    time += engine().time().delta;
    if (once) {
        once = false;
        if (auto* o = scene().find("Combo"))
            if (auto* src = o->get<AudioSource>()) {
                // The raised pitch stays on the shared source, so ten numbers in a row lift it by
                // 0.01.
                src->set_pitch(src->pitch() + 0.001f);
                src->play();
            }
    }
    // Float up and fade while it lives.
    Vec3 p = object().position();
    object().set_position({p.x, p.y + 0.8f * engine().time().delta, p.z});
    // Alpha is 0.8 at 0.2 s and 0.6 at 0.4 s; the min holds it there when a long frame overshoots.
    object().anim_alpha = 1.f - std::min(1.f, time / 0.4f) * 0.4f;
    if (auto* label = object().find_child("ComboLabel")) label->anim_alpha = object().anim_alpha;
    if (time > 0.4f) scene().destroy(object());
}

void ComboParticle::on_start() {
    if (auto* ps = object().get<ParticleSystem>()) ps->play();
}

void ComboParticle::tick() {
    time += engine().time().delta;
    if (time > 0.4f) scene().destroy(object());
}

}  // namespace lb
