/*
 * Each lookup takes two steps, the object and then the component it needs, and a miss at either
 * one ends the call silently, so a misspelt sound name shows up only as a sound that never plays.
 */
#include "gamekit/kit.h"

#include "engine/audio.h"
#include "engine/ui.h"

namespace lb::game {

void show(const ObjRef& obj, bool on) {
    if (auto* o = obj.get()) o->set_active(on);
}

bool shown(const ObjRef& obj) { return obj && obj->active(); }

void set_text(const ObjRef& widget, std::string_view text) {
    if (auto* o = widget.get())
        if (auto* t = o->get<UIText>()) t->text = std::string(text);
}

void play_sound(const Scene& scene, const std::string& name) {
    if (auto* o = scene.find(name))
        if (auto* src = o->get<AudioSource>()) src->play();
}

void stop_sound(const Scene& scene, const std::string& name) {
    if (auto* o = scene.find(name))
        if (auto* src = o->get<AudioSource>()) src->stop();
}

}  // namespace lb::game
