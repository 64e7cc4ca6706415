// Small builders for scene layouts: sprites, UI widgets, sound objects and the few animation
// controllers the scenes share. Scene builders read like a layout, not like plumbing.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/animator.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "gamekit/kit.h"

namespace lb::kit {

// A world sprite object.
SceneObject& sprite(Scene& s, const std::string& name, SceneObject* parent, Vec3 pos, SpriteDesc desc);

// UI objects (positions in reference pixels relative to the parent, y up).
SceneObject& ui_node(Scene& s, const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size);
SceneObject& ui_image(Scene& s, const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size,
                      const std::string& image, Color color = {});
SceneObject& ui_text(Scene& s, const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size,
                     const std::string& text, float font_px, Color color = {}, TextAlign align = TextAlign::Center);
// A text widget in the player's language: it shows `text.ko` or `text.en` once it starts.
SceneObject& ui_label(Scene& s, const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size, game::Text text,
                      float font_px, Color color = {}, TextAlign align = TextAlign::Center);
SceneObject& ui_button(Scene& s, const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size,
                       const std::string& image, std::function<void()> on_click, Color color = {});

// A round button: a tinted base with an icon on it.
SceneObject& icon_button(Scene& s, const std::string& name, SceneObject* parent, Vec2 pos, float size,
                         const std::string& icon, std::function<void()> on_click, Color base = {1.0f, 0.72f, 0.2f, 1});

// The colour's shape as a corner badge of a box `box_size` wide: the "Symbol" sprite (with its
// ColourSymbol) on a dark disc, in the bottom right corner, the disc at `disc_order` over the
// box and the shape one over it.
SceneObject& add_symbol_badge(Scene& s, SceneObject& box, float box_size, int disc_order);

// A sound object: an AudioSource playing the clip of the same name.
SceneObject& sound(Scene& s, const std::string& name, SceneObject* parent);

// Animation controllers.
std::shared_ptr<const AnimController> button_pop();                                        // "Idle", "Button"
std::shared_ptr<const AnimController> spin(float seconds_per_turn, float direction = -1);  // "Run"
std::shared_ptr<const AnimController> banner_mode_on();  // "Idle" (invisible), "ModeOn"
// "Appear": plays once the first time its object is shown (hidden objects do not tick): a
// stamp landing from large, or a banner popping in.
std::shared_ptr<const AnimController> appear(float from_scale, float seconds);

// Colours of the game's look.
namespace colors {
inline constexpr Color ink{0.12f, 0.13f, 0.18f, 1};
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color cream{1.0f, 0.97f, 0.9f, 1};
inline constexpr Color gold{1.0f, 0.78f, 0.16f, 1};
inline constexpr Color accent{1.0f, 0.55f, 0.15f, 1};
// Headings and labels on the light cards: dark enough for 4.5:1 against them.
inline constexpr Color heading{0.72f, 0.27f, 0.0f, 1};
inline constexpr Color label{0.36f, 0.37f, 0.42f, 1};  // secondary labels on the light cards
inline constexpr Color alarm{0.75f, 0.12f, 0.1f, 1};   // what went wrong, on the light cards
// Bases of buttons that carry white words: deep enough for 4.5:1 against white.
inline constexpr Color button_blue{0.16f, 0.42f, 0.86f, 1};
inline constexpr Color button_orange{0.76f, 0.3f, 0.0f, 1};
inline constexpr Color button_red{0.82f, 0.2f, 0.16f, 1};
inline constexpr Color button_green{0.1f, 0.5f, 0.22f, 1};
inline constexpr Color shade{0, 0, 0, 0.55f};
}  // namespace colors

}  // namespace lb::kit
