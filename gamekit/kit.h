// The few things every game component does to the scene: show or hide an object through its
// handle, set a text widget, play or stop a sound object by name, find a partner component by
// its object's name, and pick the player's language for a text.
//
// Every helper takes a handle that may be null or stale and then does nothing, so a component
// never checks its scene references by hand.
#pragma once
#include <string>
#include <string_view>

#include "data/shared_values.h"
#include "engine/comp_ref.h"
#include "engine/scene.h"

namespace lb::game {

// Shows or hides the object (its own flag; a hidden parent still hides it).
void show(const ObjRef& obj, bool shown);
// Whether the object is shown in the hierarchy; false for a null handle.
bool shown(const ObjRef& obj);
// Sets the text of the object's text widget.
void set_text(const ObjRef& widget, std::string_view text);
// Plays the sound object of that name from its start / stops it.
void play_sound(const Scene& scene, const std::string& name);
void stop_sound(const Scene& scene, const std::string& name);

template <class T>
CompRef<T> find(const Scene& scene, const std::string& object_name) {
    return find_component<T>(scene, object_name);
}

// A text in both of the game's languages.
struct Text {
    std::string_view ko;
    std::string_view en;
};
// The player's language.
inline bool korean(Engine& e) { return shared(e).saved.korean(); }
inline std::string_view tr(Engine& e, Text t) { return korean(e) ? t.ko : t.en; }
inline std::string tr_s(Engine& e, Text t) { return std::string(tr(e, t)); }

}  // namespace lb::game
