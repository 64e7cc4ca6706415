/*
 * Assembles scene objects in layers: ui_node gives the rectangle, ui_image and ui_text add a
 * picture or words, and labels and buttons build on those. Builders return a reference to the
 * object they made, so callers can attach more components or parent children to it. The animation
 * functions fill controllers with keyed clips: button_pop and banner_mode_on share one controller
 * among their callers, while spin and appear build a new one per call because their keys depend on
 * the arguments.
 */
#include "scenes/scene_kit.h"

#include "assets/sounds/sound_bank.h"
#include "engine/audio.h"
#include "gameplay/colour_symbol.h"
#include "gamekit/local_text.h"

namespace lb::kit {

SceneObject& sprite(Scene& s, const std::string& name, SceneObject* parent, Vec3 pos, SpriteDesc desc) {
    auto& o = s.create(name, parent, pos);
    o.add<Sprite>(std::move(desc));
    return o;
}

SceneObject& ui_node(Scene& s, const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size) {
    auto& o = s.create(name, parent, {pos.x, pos.y, 0});
    o.add<UIRect>(size);
    return o;
}

SceneObject& ui_image(Scene& s, const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size,
                      const std::string& image, Color color) {
    auto& o = ui_node(s, name, parent, pos, size);
    o.add<UIImage>(image, color);
    return o;
}

SceneObject& ui_text(Scene& s, const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size,
                     const std::string& text, float font_px, Color color, TextAlign align) {
    auto& o = ui_node(s, name, parent, pos, size);
    auto& t = o.add<UIText>(text, font_px, color);
    t.align = align;
    return o;
}

SceneObject& ui_label(Scene& s, const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size, game::Text text,
                      float font_px, Color color, TextAlign align) {
    auto& o = ui_text(s, name, parent, pos, size, std::string(text.en), font_px, color, align);
    o.add<game::LocalText>(std::string(text.ko), std::string(text.en));
    return o;
}

SceneObject& ui_button(Scene& s, const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size,
                       const std::string& image, std::function<void()> on_click, Color color) {
    auto& o = ui_image(s, name, parent, pos, size, image, color);
    o.add<UIButton>(std::move(on_click));
    o.add<Animator>(button_pop());
    return o;
}

SceneObject& icon_button(Scene& s, const std::string& name, SceneObject* parent, Vec2 pos, float size,
                         const std::string& icon, std::function<void()> on_click, Color base) {
    auto& b = ui_button(s, name, parent, pos, {size, size}, "btn_round", std::move(on_click), base);
    // The icon spans 62% of the button, so a 150 wide button gets a 93 wide icon. It lets touches
    // through so that a press on it reaches the button beneath.
    ui_image(s, name + "Icon", &b, {0, 0}, {size * 0.62f, size * 0.62f}, icon).get<UIImage>()->takes_touches = false;
    return b;
}

SceneObject& add_symbol_badge(Scene& s, SceneObject& box, float box_size, int disc_order) {
    const float k = box_size / 2;  // the measures below are for a box of side 2
    // On a box of side 2 the edge lies at 1, and the 0.78 wide disc centred at 0.6 reaches 0.6 +
    // 0.39 = 0.99, so the badge stays just inside the corner.
    const Vec3 at{0.6f * k, -0.6f * k, 0};
    auto& disc = sprite(s, "SymbolDisc", &box, at,
                        {.image = "number_badge",
                         .size = {0.78f * k, 0.78f * k},
                         .tint = {0.24f, 0.2f, 0.28f, 1},
                         .order = disc_order});
    auto& shape = sprite(s, "Symbol", &box, at,
                         {.image = "symbol_heart", .size = {0.62f * k, 0.62f * k}, .order = disc_order + 1});
    auto& symbol = shape.add<ColourSymbol>();
    // The shape's draw order relative to the box: with the box at 5 and the disc at 6, the shape
    // is at 7 and this is 2. A box without a Sprite counts as order 0.
    symbol.above = disc_order + 1 - (box.get<Sprite>() ? box.get<Sprite>()->order : 0);
    symbol.backing = &disc;
    return shape;
}

SceneObject& sound(Scene& s, const std::string& name, SceneObject* parent) {
    auto& o = s.create(name, parent);
    o.add<AudioSource>(name, game_sound_loops(name));
    return o;
}

std::shared_ptr<const AnimController> button_pop() {
    // Built once, on the first call. The const type keeps one button from altering the animation
    // of the others.
    static const auto controller = [] {
        auto c = std::make_shared<AnimController>();
        c->initial = "Idle";
        c->states["Idle"] = AnimClip{.length = 0.1f};
        AnimClip pop{.length = 0.22f};
        // The last key falls on the clip's end and equals the resting scale, so going back to
        // "Idle" makes no jump.
        pop.scale.keys = {{0, 1}, {0.08f, 1.18f}, {0.22f, 1}};
        pop.next = "Idle";
        c->states["Button"] = pop;
        return c;
    }();
    return controller;
}

std::shared_ptr<const AnimController> spin(float seconds_per_turn, float direction) {
    auto c = std::make_shared<AnimController>();
    c->initial = "Run";
    AnimClip run{.length = seconds_per_turn, .loop = true};
    // With direction 1 or -1 the last angle looks the same as the first, so the loop has no
    // visible seam. A fraction such as 0.5 would end at 180 degrees and jump at each restart.
    run.rotation.keys = {{0, 0}, {seconds_per_turn, 360.f * direction}};
    c->states["Run"] = run;
    return c;
}

std::shared_ptr<const AnimController> banner_mode_on() {
    static const auto controller = [] {
        auto c = std::make_shared<AnimController>();
        c->initial = "Idle";
        AnimClip idle{.length = 0.1f};
        idle.alpha.keys = {{0, 0}};
        c->states["Idle"] = idle;
        AnimClip on{.length = 1.6f};
        on.scale.keys = {{0, 0.3f}, {0.22f, 1.15f}, {0.35f, 1}, {1.2f, 1}, {1.6f, 1.25f}};
        // Alpha starts and ends at 0, so the banner comes from, and finishes in, the same
        // invisible look as "Idle".
        on.alpha.keys = {{0, 0}, {0.12f, 1}, {1.2f, 1}, {1.6f, 0}};
        c->states["ModeOn"] = on;
        return c;
    }();
    return controller;
}

std::shared_ptr<const AnimController> appear(float from_scale, float seconds) {
    auto c = std::make_shared<AnimController>();
    c->initial = "Appear";
    AnimClip clip{.length = seconds};
    // Passes through 0.94 at 70% of the time and then settles at 1. From scale 2 over 0.5 s, the
    // keys are 2 at 0 s, 0.94 at 0.35 s and 1 at 0.5 s.
    clip.scale.keys = {{0, from_scale}, {seconds * 0.7f, 0.94f}, {seconds, 1}};
    clip.alpha.keys = {{0, 0}, {seconds * 0.4f, 1}};
    c->states["Appear"] = clip;
    return c;
}

}  // namespace lb::kit
