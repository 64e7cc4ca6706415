// The GL ES 2.0 renderer behind lb::Renderer (see renderer.h for who owns it).
//
// A frame: clear the whole framebuffer to the list's background, then walk the commands in
// order. Quads sample the atlas, text samples the glyph cache, plain quads sample a white block
// of whichever texture is already in use. Quads queue into one vertex stream; the queue is
// drawn when the texture or the clip rectangle (a scissor box) changes, at a Clear command and
// at the end. Colours are premultiplied all the way (textures, vertex colours, the blend
// function ONE / ONE_MINUS_SRC_ALPHA), so translucent edges blend without dark fringes.
//
// The list is in pixels with y down; GL counts framebuffer rows from the bottom, so the
// projection flips y, and scissor boxes and read-back are flipped to match. The list is anchored
// at the framebuffer's top-left corner.
#include "platform/gl/renderer.h"
#include "platform/gl/gl_texture.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <unordered_map>
#include <unordered_set>

#include "platform/gl/font_set.h"
#include "platform/gl/gl_atlas.h"
#include "platform/gl/gl_shader.h"
#include "platform/gl/glyph_cache.h"
#include "platform/gl/glyph_rasteriser.h"
#include "platform/gl/quad_batch.h"
#include "platform/gl/text_layout.h"
#include "stb_image_write.h"

namespace lb {

namespace {

struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;  // top-left origin
    bool empty() const { return w <= 0 || h <= 0; }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// The whole pixels a rectangle covers (edges rounded to the nearest pixel), inside w x h.
PixelBox pixel_box(Rect r, int w, int h) {
    const int x0 = std::max(0, static_cast<int>(std::lround(r.x)));
    const int y0 = std::max(0, static_cast<int>(std::lround(r.y)));
    const int x1 = std::min(w, static_cast<int>(std::lround(r.x + r.w)));
    const int y1 = std::min(h, static_cast<int>(std::lround(r.y + r.h)));
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelBox intersect(PixelBox a, PixelBox b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

uint8_t to_byte(float v) { return static_cast<uint8_t>(clamp01(v) * 255.f + 0.5f); }

void premultiplied(Color c, uint8_t out[4]) {
    const float a = clamp01(c.a);
    out[0] = to_byte(c.r * a);
    out[1] = to_byte(c.g * a);
    out[2] = to_byte(c.b * a);
    out[3] = to_byte(a);
}

// Corners (TL, TR, BR, BL) of `r` turned by `degrees` counter-clockwise on screen about `pivot`.
void rotated_corners(Rect r, float degrees, Vec2 pivot, float out[8]) {
    const float xs[4] = {r.x, r.x + r.w, r.x + r.w, r.x};
    const float ys[4] = {r.y, r.y, r.y + r.h, r.y + r.h};
    if (degrees == 0) {
        for (int i = 0; i < 4; ++i) out[i * 2] = xs[i], out[i * 2 + 1] = ys[i];
        return;
    }
    // With y pointing down, a visually counter-clockwise turn is a clockwise one in the maths.
    const float rad = degrees * std::numbers::pi_v<float> / 180.f;
    const float c = std::cos(rad), s = std::sin(rad);
    for (int i = 0; i < 4; ++i) {
        const float dx = xs[i] - pivot.x, dy = ys[i] - pivot.y;
        out[i * 2] = pivot.x + dx * c + dy * s;
        out[i * 2 + 1] = pivot.y - dx * s + dy * c;
    }
}

struct Target {
    GLuint fbo = 0, texture = 0;
    int w = 0, h = 0;
};

class GlRenderer final : public Renderer {
public:
    bool init(const std::string& asset_dir, const RendererDesc& desc, std::string* error);
    ~GlRenderer() override;

    void draw(const DrawList& list) override;
    void batch_only(const DrawList& list) override;
    RgbaImage read_pixels(int x, int y, int w, int h) override;
    int create_target(int w, int h) override;
    void bind_target(int target) override;
    void destroy_target(int target) override;
    Vec2 image_size(const std::string& name) const override;
    RenderStats last_frame_stats() const override { return stats_; }
    bool finish_loading() override;
    void finish_glyphs() override {
        if (rasteriser_) rasteriser_->wait_idle();
    }
    bool art_complete() const override { return atlas_.complete(); }
    bool first_art_ready() const override { return atlas_.page_ready(0); }
    bool add_fonts(const std::string& dir, std::string* error) override;
    bool fonts_ready() const override { return fonts_ready_; }
    const std::string& load_error() const override { return atlas_.error(); }
    size_t texture_bytes() const override;
    std::vector<TextureUse> textures() const override;

private:
    void begin_frame(const DrawList& list);
    void draw_quad(const DrawCommand& cmd, PixelBox clip);
    void draw_text(const DrawCommand& cmd, PixelBox clip);
    // With the rasterising thread: whether every glyph of the laid-out text is in the cache,
    // asking the thread for those that are not.
    bool text_glyphs_ready(int bucket);
    // Uploads what the rasterising thread has finished (the start of a frame, nothing queued).
    void take_rasterised_glyphs();
    void draw_clear(const DrawCommand& cmd, PixelBox clip);
    // Makes `texture` and `clip` current, drawing what was queued under the old ones.
    void use(GLuint texture, PixelBox clip);
    void push(const float corners[8], QuadUv uv, const uint8_t rgba[4]);
    void flush();
    void apply_scissor(PixelBox box) const;
    PixelBox framebuffer_box() const;

    QuadShader shader_;
    QuadBatch batch_;
    GlAtlas atlas_;
    FontSet fonts_;
    bool fonts_ready_ = false;
    GlyphCache glyphs_;
    TextBlock text_;
    // The window's renderer rasterises new glyphs on this thread (after fonts_, which it reads).
    bool glyphs_on_thread_ = false;
    std::unique_ptr<GlyphRasteriser> rasteriser_;
    std::unordered_set<uint64_t> unplaceable_;  // glyphs larger than the whole cache: never drawn
    static constexpr int kGlyphsInFrame = 8;    // new glyphs a frame rasterises itself, at most
    int glyphs_in_frame_left_ = kGlyphsInFrame;

    std::unordered_map<int, Target> targets_;
    int next_target_ = 1;
    int bound_ = 0;         // 0: the screen
    GLint screen_fbo_ = 0;  // whatever the shell had bound when a target was first bound
    int screen_w_ = 0, screen_h_ = 0;
    uint32_t shown_scene_ = 0;  // DrawList::scene of the last screen frame

    // State of the frame being drawn.
    int list_w_ = 0, list_h_ = 0, fb_h_ = 0;
    GLuint texture_ = 0;
    int alpha_only_ = -1;  // the value u_alpha_only holds this frame; -1: not set yet
    PixelBox scissor_;
    bool scissor_valid_ = false;
    RenderStats stats_;
    bool dry_ = false;  // batch_only(): everything but the GL calls
    std::unordered_set<std::string> reported_missing_;
};

bool GlRenderer::init(const std::string& asset_dir, const RendererDesc& desc, std::string* error) {
    if (!shader_.build(error)) return false;
    if (!batch_.init()) {
        *error = "cannot create the vertex buffers";
        return false;
    }
    if (!atlas_.load(asset_dir, {desc.stream_on_thread, desc.wait_for_pages, desc.fetcher}, error)) return false;
    if (!desc.fonts_later && !add_fonts(asset_dir, error)) return false;
    if (!glyphs_.init(error)) return false;
    glyphs_on_thread_ = desc.stream_on_thread && !desc.wait_for_pages && desc.glyphs_on_thread;
    return true;
}

bool GlRenderer::finish_loading() {
    finish_glyphs();
    return atlas_.finish_loading();
}

void GlRenderer::take_rasterised_glyphs() {
    if (!rasteriser_) return;
    for (const RasterisedGlyph& r : rasteriser_->take()) {
        if (glyphs_.add(r.glyph, r.bucket_px, r.bitmap)) continue;
        // The cache is full: nothing is queued yet this frame, so it can start afresh at once;
        // texts that lose their glyphs ask for them again.
        glyphs_.reset();
        if (!glyphs_.add(r.glyph, r.bucket_px, r.bitmap)) unplaceable_.insert(glyph_key(r.glyph, r.bucket_px));
    }
}

bool GlRenderer::text_glyphs_ready(int bucket) {
    int missing = 0;
    for (const PlacedGlyph& placed : text_.glyphs)
        missing += !glyphs_.find(placed.glyph, bucket) && !unplaceable_.count(glyph_key(placed.glyph, bucket));
    // A few new glyphs (a score's next digit, a label that grows) are rasterised in the frame, so
    // such text never waits; a new screen's many go to the thread.
    if (missing <= glyphs_in_frame_left_) {
        glyphs_in_frame_left_ -= missing;
        return true;
    }
    if (!rasteriser_) rasteriser_ = std::make_unique<GlyphRasteriser>(fonts_);
    for (const PlacedGlyph& placed : text_.glyphs)
        if (!glyphs_.find(placed.glyph, bucket) && !unplaceable_.count(glyph_key(placed.glyph, bucket)))
            rasteriser_->ask(placed.glyph, bucket);
    return false;
}

bool GlRenderer::add_fonts(const std::string& dir, std::string* error) {
    if (fonts_ready_) return true;
    FontSet fonts;
    if (!fonts.load(dir, error)) return false;
    fonts_ = std::move(fonts);
    fonts_ready_ = true;
    return true;
}

GlRenderer::~GlRenderer() {
    if (bound_ != 0) bind_target(0);
    for (auto& [id, t] : targets_) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.texture);
    }
    rasteriser_.reset();
    glyphs_.destroy();
    atlas_.destroy();
    batch_.destroy();
    shader_.destroy();
}

void GlRenderer::begin_frame(const DrawList& list) {
    list_w_ = list.screen_w;
    list_h_ = list.screen_h;
    if (bound_ == 0) {
        screen_w_ = list_w_;
        screen_h_ = list_h_;
    }
    fb_h_ = framebuffer_box().h;
    stats_ = {};
    glyphs_in_frame_left_ = kGlyphsInFrame;
    texture_ = 0;
    alpha_only_ = -1;
    scissor_valid_ = false;
    if (dry_) return;

    glViewport(0, fb_h_ - list_h_, list_w_, list_h_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(shader_.program);
    glUniform4f(shader_.u_pixel_to_clip, 2.f / static_cast<float>(list_w_), -2.f / static_cast<float>(list_h_), -1.f,
                1.f);
    glUniform1i(shader_.u_texture, 0);
    glActiveTexture(GL_TEXTURE0);
    batch_.bind(shader_);

    uint8_t bg[4];
    premultiplied(list.background, bg);
    glClearColor(bg[0] / 255.f, bg[1] / 255.f, bg[2] / 255.f, bg[3] / 255.f);
    if (list.painted.w > 0 && list.painted.h > 0) {  // a part of the screen: cleared there alone
        glEnable(GL_SCISSOR_TEST);
        apply_scissor(pixel_box(list.painted, list_w_, list_h_));
    }
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
}

void GlRenderer::draw(const DrawList& list) {
    atlas_.poll();  // pages that arrived since the last frame
    take_rasterised_glyphs();
    if (list.screen_w <= 0 || list.screen_h <= 0) return;
    begin_frame(list);
    for (const DrawCommand& cmd : list.commands) {
        const PixelBox clip = pixel_box(cmd.clip, list_w_, list_h_);
        if (clip.empty()) continue;
        switch (cmd.kind) {
            case DrawCommand::Kind::Quad: draw_quad(cmd, clip); break;
            case DrawCommand::Kind::Text: draw_text(cmd, clip); break;
            case DrawCommand::Kind::Clear: draw_clear(cmd, clip); break;
        }
    }
    flush();
    if (!dry_) glDisable(GL_SCISSOR_TEST);
    if (bound_ == 0 && list.scene != 0 && list.scene != shown_scene_) {
        if (shown_scene_ != 0) atlas_.let_go_unused();  // the old scene's art, once the new one has asked for its own
        shown_scene_ = list.scene;
    }
}

void GlRenderer::batch_only(const DrawList& list) {
    dry_ = true;
    draw(list);
    dry_ = false;
}

void GlRenderer::use(GLuint texture, PixelBox clip) {
    if (texture == texture_ && scissor_valid_ && clip == scissor_) return;
    flush();
    if (texture != texture_) {
        if (!dry_) {
            glBindTexture(GL_TEXTURE_2D, texture);
            // Each GL call is a crossing into the browser's WebGL: the uniform only when it changes.
            const int alpha_only = texture == glyphs_.texture() ? 1 : 0;
            if (alpha_only != alpha_only_) glUniform1f(shader_.u_alpha_only, static_cast<float>(alpha_only));
            alpha_only_ = alpha_only;
        }
        texture_ = texture;
    }
    if (!scissor_valid_ || !(clip == scissor_)) {
        if (!dry_) apply_scissor(clip);
        scissor_ = clip;
        scissor_valid_ = true;
    }
}

void GlRenderer::push(const float corners[8], QuadUv uv, const uint8_t rgba[4]) {
    if (batch_.full()) flush();
    batch_.push(corners, uv, rgba);
    ++stats_.quads;
}

void GlRenderer::flush() { stats_.batches += dry_ ? batch_.discard() : batch_.flush(); }

void GlRenderer::apply_scissor(PixelBox box) const { glScissor(box.x, fb_h_ - box.y - box.h, box.w, box.h); }

// The bound framebuffer's size: a target's own, the screen's from its last frame (or, before
// the first frame, from the shell's viewport).
PixelBox GlRenderer::framebuffer_box() const {
    if (bound_ != 0) return {0, 0, targets_.at(bound_).w, targets_.at(bound_).h};
    if (screen_w_ > 0 && screen_h_ > 0) return {0, 0, screen_w_, screen_h_};
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return {0, 0, viewport[0] + viewport[2], viewport[1] + viewport[3]};
}

void GlRenderer::draw_quad(const DrawCommand& cmd, PixelBox clip) {
    if (!(cmd.tint.a > 0) || !(cmd.dst.w != 0) || !(cmd.dst.h != 0)) return;
    GLuint texture = 0;
    QuadUv uv;
    Rect dst = cmd.dst;
    if (cmd.image.empty()) {
        // Plain colour: sample the white block of the texture in use, so the batch goes on.
        const bool same_clip = scissor_valid_ && clip == scissor_;
        const int page = atlas_.page_of(texture_);
        const int use_page = page >= 0 ? page : 0;
        const bool in_text = same_clip && texture_ != 0 && texture_ == glyphs_.texture();
        if (!in_text && atlas_.page_ready(use_page)) {
            texture = atlas_.texture(use_page);
            const AtlasImage& w = atlas_.white(use_page);
            uv = {w.u0, w.v0, w.u1, w.v1};
        } else {
            // In text, or before the first page has arrived: the glyph cache's white.
            texture = glyphs_.texture();
            const CachedGlyph& w = glyphs_.white();
            uv = {w.u0, w.v0, w.u1, w.v1};
        }
    } else {
        const AtlasImage* img = atlas_.find(cmd.image);
        if (!img) {
            if (reported_missing_.insert(cmd.image).second)
                std::fprintf(stderr, "renderer: no image \"%s\" in the atlas\n", cmd.image.c_str());
            return;
        }
        texture = atlas_.texture_for(*img);
        if (!texture) {  // its page is still on its way
            ++stats_.waiting;
            return;
        }
        uv = {img->u0, img->v0, img->u1, img->v1};
        // The margins trimmed off the picture were transparent: draw only the kept part.
        dst = {cmd.dst.x + cmd.dst.w * img->fx0, cmd.dst.y + cmd.dst.h * img->fy0, cmd.dst.w * (img->fx1 - img->fx0),
               cmd.dst.h * (img->fy1 - img->fy0)};
    }
    use(texture, clip);
    float corners[8];
    const Vec2 centre{cmd.dst.x + cmd.dst.w * 0.5f, cmd.dst.y + cmd.dst.h * 0.5f};
    rotated_corners(dst, cmd.rotation_deg, centre, corners);
    uint8_t rgba[4];
    premultiplied(cmd.tint, rgba);
    push(corners, uv, rgba);
}

void GlRenderer::draw_text(const DrawCommand& cmd, PixelBox clip) {
    if (!(cmd.tint.a > 0) || cmd.text.empty() || !fonts_ready_) return;
    const float px = layout_text_fitted(fonts_, cmd.text, cmd.font_px, cmd.bold, cmd.align, cmd.dst, text_);
    const int bucket = glyph_bucket_px(px);
    if (bucket <= 0) return;
    if (glyphs_on_thread_ && !text_glyphs_ready(bucket)) {
        ++stats_.waiting;  // drawn whole from the frame its glyphs are there
        ++stats_.texts_waiting;
        return;
    }
    const float scale = px / static_cast<float>(bucket);
    // Glyphs drawn at their own size sit on whole pixels, so they stay sharp.
    const bool snap = std::fabs(scale - 1.f) < 1e-3f && cmd.rotation_deg == 0;
    const Vec2 centre{cmd.dst.x + cmd.dst.w * 0.5f, cmd.dst.y + cmd.dst.h * 0.5f};
    uint8_t rgba[4];
    premultiplied(cmd.tint, rgba);
    use(glyphs_.texture(), clip);
    for (const PlacedGlyph& placed : text_.glyphs) {
        const CachedGlyph* g = glyphs_.get(fonts_, placed.glyph, bucket);
        if (!g) {
            // The cache is full: draw what uses it, then start afresh.
            flush();
            glyphs_.reset();
            g = glyphs_.get(fonts_, placed.glyph, bucket);
            if (!g) continue;  // larger than the whole cache
        }
        if (g->w == 0) continue;
        float x = placed.pen_x + static_cast<float>(g->x0) * scale;
        float y = placed.baseline_y + static_cast<float>(g->y0) * scale;
        if (snap) x = std::round(x), y = std::round(y);
        const Rect quad{x, y, static_cast<float>(g->w) * scale, static_cast<float>(g->h) * scale};
        float corners[8];
        rotated_corners(quad, cmd.rotation_deg, centre, corners);
        push(corners, {g->u0, g->v0, g->u1, g->v1}, rgba);
        ++stats_.glyphs;
    }
}

void GlRenderer::draw_clear(const DrawCommand& cmd, PixelBox clip) {
    const PixelBox box = intersect(clip, pixel_box(cmd.dst, list_w_, list_h_));
    if (box.empty()) return;
    flush();
    scissor_valid_ = false;
    if (dry_) return;
    apply_scissor(box);
    uint8_t c[4];
    premultiplied(cmd.tint, c);
    glClearColor(c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, c[3] / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);
}

RgbaImage GlRenderer::read_pixels(int x, int y, int w, int h) {
    RgbaImage out;
    if (w <= 0 || h <= 0) return out;
    out.w = w;
    out.h = h;
    out.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    const int fb_h = framebuffer_box().h;
    const PixelBox inside = intersect({x, y, w, h}, framebuffer_box());
    if (inside.empty()) return out;
    std::vector<uint8_t> bottom_up(static_cast<size_t>(inside.w) * inside.h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(inside.x, fb_h - inside.y - inside.h, inside.w, inside.h, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    const size_t row_bytes = static_cast<size_t>(inside.w) * 4;
    for (int row = 0; row < inside.h; ++row) {
        const uint8_t* src = &bottom_up[static_cast<size_t>(inside.h - 1 - row) * row_bytes];
        uint8_t* dst = &out.pixels[(static_cast<size_t>(inside.y - y + row) * w + (inside.x - x)) * 4];
        std::memcpy(dst, src, row_bytes);
    }
    return out;
}

int GlRenderer::create_target(int w, int h) {
    if (w <= 0 || h <= 0) return 0;
    GLint previous_fbo = 0, previous_texture = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_fbo);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_texture);
    Target t{0, 0, w, h};
    t.texture = make_texture(GL_RGBA, w, h, nullptr, GL_NEAREST);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_fbo));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous_texture));
    if (!complete) {
        std::fprintf(stderr, "renderer: a %dx%d render target is not supported\n", w, h);
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.texture);
        return 0;
    }
    const int id = next_target_++;
    targets_.emplace(id, t);
    return id;
}

void GlRenderer::bind_target(int target) {
    if (target == bound_) return;
    if (target != 0 && !targets_.count(target)) {
        std::fprintf(stderr, "renderer: no render target %d\n", target);
        return;
    }
    if (bound_ == 0) glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, target == 0 ? static_cast<GLuint>(screen_fbo_) : targets_.at(target).fbo);
    bound_ = target;
}

void GlRenderer::destroy_target(int target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    if (bound_ == target) bind_target(0);
    glDeleteFramebuffers(1, &it->second.fbo);
    glDeleteTextures(1, &it->second.texture);
    targets_.erase(it);
}

// The picture's drawn size: as it was before trimming, at the art's own scale.
Vec2 GlRenderer::image_size(const std::string& name) const {
    const AtlasImage* img = atlas_.find(name);
    return img ? Vec2{static_cast<float>(img->source_w) / img->zoom, static_cast<float>(img->source_h) / img->zoom}
               : Vec2{};
}

size_t GlRenderer::texture_bytes() const {
    size_t bytes = 0;
    for (const TextureUse& t : textures()) bytes += t.bytes;
    return bytes;
}

std::vector<TextureUse> GlRenderer::textures() const {
    std::vector<TextureUse> out = atlas_.textures();
    if (glyphs_.texture()) out.push_back({"glyphs", glyphs_.width(), glyphs_.height(), "alpha", glyphs_.bytes()});
    for (const auto& [id, t] : targets_)
        out.push_back({"target " + std::to_string(id), t.w, t.h, "rgba", size_t(t.w) * size_t(t.h) * 4});
    return out;
}

}  // namespace

std::unique_ptr<Renderer> Renderer::create(const std::string& asset_dir, std::string* error, RendererDesc desc) {
    std::string ignored;
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->init(asset_dir, desc, error ? error : &ignored)) return nullptr;
    return renderer;
}

bool write_png(const std::string& path, const RgbaImage& image) {
    if (image.w <= 0 || image.h <= 0 || image.pixels.size() != static_cast<size_t>(image.w) * image.h * 4) return false;
    return stbi_write_png(path.c_str(), image.w, image.h, 4, image.pixels.data(), image.w * 4) != 0;
}

}  // namespace lb
