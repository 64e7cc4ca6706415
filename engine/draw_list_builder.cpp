// Builds the frame's DrawList from the scene after the late ticks: per camera (by depth) the
// sprites, world texts and particles sorted by sorting order, then the canvases on top.
#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "engine/ui_layout.h"

namespace lb {

namespace {

// A turn about the vertical axis shows as the picture narrowing to its edge and back.
float edge_turn(const SceneObject& o) {
    // The cosine's size is the width factor: 60 degrees gives 0.5, and 180 gives 1 again,
    // unmirrored because the sign is dropped.
    float y = o.euler().y;
    return y == 0 ? 1.f : std::fabs(std::cos(y * 3.14159265f / 180.f));
}

Color with_alpha(Color c, float a) {
    c.a *= a;
    return c;
}

// Collects a camera's sprites, world texts and particles into `items`, each with its sort key
// (sorting order, then creation order, then `sub`: particles of one system keep their emission
// order, a text's shadow goes under it).
template <class Key>
void collect_world(const Scene& scene, const Camera& cam, int sw, int sh, std::vector<DrawCommand>& items,
                   std::vector<Key>& keys) {
    // The key goes in first, so items.size() is still the slot its command is about to take;
    // swapping the two pushes would leave each index one too high.
    auto add = [&](int order, uint64_t serial, int sub, DrawCommand&& d) {
        keys.push_back({order, serial, sub, uint32_t(items.size())});
        items.push_back(std::move(d));
    };
    Rect clip = cam.pixel_rect(sw, sh);
    float ppu = cam.pixels_per_unit(sw, sh);
    // Only shown objects with components draw anything: the live list, in creation order.
    for (auto* o : scene.live_objects()) {
        if (o->destroyed() || !o->active()) continue;
        if (auto* s = o->get<Sprite>(); s && s->enabled) {
            // anim_offset is added before the projection, so it counts in world units and grows on
            // screen with the camera's scale.
            Vec2 c = cam.world_to_screen(o->position() + o->anim_offset, sw, sh);
            // Only the width takes the turn. The rectangle below is placed around c from the final
            // w and h, so the picture narrows about its middle.
            float w = s->size.x * o->scale.x * o->anim_scale * ppu * edge_turn(*o);
            float h = s->size.y * o->scale.y * o->anim_scale * ppu;
            DrawCommand d;
            d.image = s->image;
            d.dst = {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
            d.rotation_deg = o->euler().z + o->anim_rotation;
            d.tint = with_alpha(s->color, o->anim_alpha);
            d.clip = clip;
            add(s->order, o->serial(), 0, std::move(d));
        }
        if (auto* t = o->get<WorldText>(); t && t->enabled && !t->text.empty()) {
            Vec2 c = cam.world_to_screen(o->position() + o->anim_offset, sw, sh);
            float px = t->height * o->anim_scale * ppu;
            DrawCommand d;
            d.kind = DrawCommand::Kind::Text;
            d.text = t->text;
            d.font_px = px;
            // The box is 16 by 2 glyph heights centred on c: at px 50 that is 800 by 100 pixels.
            // Being the text's fitting box, it also sets how long a line may grow before it is
            // drawn smaller.
            d.dst = {c.x - px * 8, c.y - px, px * 16, px * 2};
            d.clip = clip;
            if (t->shadow.a > 0) {
                // Copied while d is still complete: d is moved away at the end, and shadow and
                // ring differ from it only in place and tint.
                DrawCommand under = d;
                under.dst.x += px * 0.06f;
                under.dst.y += px * 0.08f;
                under.tint = with_alpha(t->shadow, o->anim_alpha);
                add(t->order, o->serial(), 0, std::move(under));
            }
            if (t->outline.a > 0) {
                // Eight copies around the letters make a ring that reads on any background.
                static constexpr float kRing[8][2] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                                                      {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
                // outline_width is a fraction of the glyph height, so the ring keeps its
                // proportions at any zoom. The diagonal steps of 0.7 have a length of about 0.99,
                // level with the straight ones.
                float w = px * t->outline_width;
                for (const auto& k : kRing) {
                    DrawCommand ring = d;
                    ring.dst.x += k[0] * w;
                    ring.dst.y += k[1] * w;
                    ring.tint = with_alpha(t->outline, o->anim_alpha);
                    add(t->order, o->serial(), 0, std::move(ring));
                }
            }
            d.tint = with_alpha(t->color, o->anim_alpha);
            // Shadow and ring share sub 0 and fall back on the order they were added, shadow
            // first; sub 1 puts the letters over both.
            add(t->order, o->serial(), 1, std::move(d));
        }
        if (auto* p = o->get<ParticleSystem>(); p && p->enabled) {
            int sub = 0;
            for (auto& part : p->particles()) {
                // A particle without a positive life counts as finished and takes the end size and
                // colour, which also avoids dividing by zero.
                float k = part.life > 0 ? part.age / part.life : 1.f;
                float size = lerp(p->desc.size_start, p->desc.size_end, k) * ppu;
                Vec2 c = cam.world_to_screen(part.pos, sw, sh);
                Color col = lerp(p->desc.color_start, p->desc.color_end, k);
                col = {col.r * p->tint.r, col.g * p->tint.g, col.b * p->tint.b, col.a * p->tint.a};
                DrawCommand d;
                d.image = p->desc.image;
                d.dst = {c.x - size * 0.5f, c.y - size * 0.5f, size, size};
                d.rotation_deg = part.rotation;
                d.tint = col;
                d.clip = clip;
                add(p->desc.order, o->serial(), sub++, std::move(d));
            }
        }
    }
}

// One camera's world commands in drawing order, appended to `out`. The index breaks the last
// ties, so this sort is as stable as a stable sort.
template <class Key>
void append_world(const Scene& scene, const Camera& cam, int sw, int sh, std::vector<DrawCommand>& items,
                  std::vector<Key>& keys, DrawList& out) {
    // Indices count from 0 for each camera, so both lists must be emptied together. Clearing keeps
    // their capacity for the next camera or frame.
    items.clear();
    keys.clear();
    collect_world(scene, cam, sw, sh, items, keys);
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.serial != b.serial) return a.serial < b.serial;
        if (a.sub != b.sub) return a.sub < b.sub;
        return a.index < b.index;
    });
    // Each index occurs in one key, so no command is moved from twice. What stays in items is used
    // up and must not be read before the next collection.
    for (const Key& k : keys) out.commands.push_back(std::move(items[k.index]));
}

// Declared ahead because build_draw_list calls it; the body stands in the later unnamed namespace,
// which is the same one within this source file.
void draw_canvases(const Scene& scene, int sw, int sh, DrawList& out);

}  // namespace

// Starts from an emptied list and appends in paint order: each screen camera's background followed
// by its world, then the canvases over all cameras. The sort runs within one camera, so a sprite's
// order never lifts it above a camera painted later.
void Engine::build_draw_list(DrawList& out) const {
    const int sw = screen_w_, sh = screen_h_;
    out.clear();
    out.screen_w = sw;
    out.screen_h = sh;
    out.background = letterbox;
    out.scene = scenes_loaded_;
    std::vector<Camera*> cams;
    // Only cameras with target 0 paint here.
    for (auto* o : scene_->live_objects())
        if (!o->destroyed() && o->active())
            if (auto* c = o->get<Camera>(); c && c->target == 0) cams.push_back(c);
    // Cameras of equal depth keep their creation order; a greater depth paints later, over the
    // others.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

    // These scratch buffers are mutable members shared with build_camera_list, so although both
    // methods are const, two builds on one engine must not overlap. The helpers are templates
    // because the key type is private to Engine and they cannot name it.
    auto& items = draw_items_;
    auto& keys = draw_keys_;
    for (auto* cam : cams) {
        // A default command is a quad with no image, plain white, so the tint alone makes it a
        // solid rectangle over the viewport.
        DrawCommand bg;
        bg.dst = bg.clip = cam->pixel_rect(sw, sh);
        bg.tint = cam->background;
        out.commands.push_back(std::move(bg));
        append_world(*scene_, *cam, sw, sh, items, keys, out);
    }

    draw_canvases(*scene_, sw, sh, out);
}

// Takes the given camera whatever its target. Clearing leaves out.scene at 0, and the list's
// background is the camera's own colour instead of the letterbox.
void Engine::build_camera_list(const Camera& cam, DrawList& out) const {
    const int sw = screen_w_, sh = screen_h_;
    out.clear();
    out.screen_w = sw;
    out.screen_h = sh;
    out.background = cam.background;
    DrawCommand bg;
    bg.dst = bg.clip = cam.pixel_rect(sw, sh);
    bg.tint = cam.background;
    out.commands.push_back(std::move(bg));
    append_world(*scene_, cam, sw, sh, draw_items_, draw_keys_, out);
}

namespace {

// Nothing is sorted here: commands are appended in the order for_each_widget visits, so a later
// widget covers an earlier one, and within a widget the image lies under the slider and the slider
// under the text.
void draw_canvases(const Scene& scene, int sw, int sh, DrawList& out) {
    for_each_widget(scene, sw, sh, [&](SceneObject& o, const UILayout& l) {
        auto* r = o.get<UIRect>();
        if (!r) return;
        Rect box = widget_rect(l, o, *r);
        if (auto* img = o.get<UIImage>(); img && img->enabled) {
            DrawCommand d;
            d.image = img->image;
            d.dst = box;
            if (float turn = edge_turn(o); turn != 1.f) {
                // Moving the left edge by half the lost width keeps the centre in place: at x 100,
                // width 200 and turn 0.5, the box becomes x 150, width 100.
                d.dst.x += d.dst.w * (1 - turn) * 0.5f;
                d.dst.w *= turn;
            }
            d.rotation_deg = img->rotation + o.anim_rotation;
            d.tint = with_alpha(img->color, o.anim_alpha);
            d.clip = l.viewport;
            out.commands.push_back(std::move(d));
        }
        if (auto* s = o.get<UISlider>(); s && s->enabled) {
            DrawCommand bg;
            bg.image = s->background;
            bg.dst = box;
            bg.tint = with_alpha(s->background_color, o.anim_alpha);
            bg.clip = l.viewport;
            out.commands.push_back(bg);
            float inset = s->fill_inset * l.scale;
            // The inset comes off both sides before the slider's share is taken: a 400 pixel box
            // with inset 10 at half value gives 190. The fill grows from the left edge.
            float fill_w = (box.w - 2 * inset) * s->normalized();
            // Skips a sliver of half a pixel or less, and also the negative width that arises when
            // the insets exceed the box.
            if (fill_w > 0.5f) {
                DrawCommand f;
                f.image = s->fill;
                f.dst = {box.x + inset, box.y + inset, fill_w, box.h - 2 * inset};
                f.tint = with_alpha(s->fill_color, o.anim_alpha);
                f.clip = l.viewport;
                out.commands.push_back(std::move(f));
            }
        }
        if (auto* t = o.get<UIText>(); t && t->enabled && !t->text.empty()) {
            DrawCommand d;
            d.kind = DrawCommand::Kind::Text;
            d.text = t->text;
            d.font_px = t->font_px * l.scale * o.anim_scale;
            d.dst = box;
            d.align = t->align;
            d.bold = t->bold;
            d.clip = l.viewport;
            // The shadow is appended before the text, and that order alone puts it underneath. Its
            // shift follows font_px, so it scales with the letters.
            if (t->shadow.a > 0) {
                DrawCommand under = d;
                under.dst.x += d.font_px * 0.05f;
                under.dst.y += d.font_px * 0.07f;
                under.tint = with_alpha(t->shadow, o.anim_alpha);
                out.commands.push_back(std::move(under));
            }
            d.tint = with_alpha(t->color, o.anim_alpha);
            out.commands.push_back(std::move(d));
        }
    });
}

}  // namespace

}  // namespace lb
