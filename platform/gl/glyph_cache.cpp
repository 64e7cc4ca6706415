// The on-demand glyph texture; see glyph_cache.h.
#include "platform/gl/glyph_cache.h"
#include "platform/gl/gl_texture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace lb {

namespace {

constexpr int kPad = 1;  // blank texels around each glyph keep filtering from bleeding
constexpr int kWhiteSide = 4;

}  // namespace

// Sizes up to 64 px round to the nearest whole pixel, at least 1; above that they climb in eighths
// of an octave, so a growing size makes few new glyphs. For 70 px, 8 * log2(70/64) is about 1.03,
// which rounds up to step 2, and 64 * 2^(2/8) = 76.1 gives bucket 77. From 256 px up the bucket
// stays 256.
int glyph_bucket_px(float px) {
    // Written as a negation so that NaN lands here too.
    if (!(px > 0)) return 0;
    if (px <= 64) return std::max(1, static_cast<int>(std::lround(px)));
    // 64 * 2^(k/8): the smallest step at or above px, so glyphs are only ever scaled down.
    const float steps = std::ceil(8.f * std::log2(px / 64.f) - 1e-4f);
    // The small subtractions absorb float error: 128 px must stay on step 8 and bucket 128, not
    // slip to the next of either.
    const int bucket = static_cast<int>(std::ceil(64.f * std::exp2(steps / 8.f) - 1e-3f));
    return std::min(bucket, 256);
}

bool GlyphCache::init(std::string* error) {
    GLint max_side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_side);
    w_ = std::min(w_, static_cast<int>(max_side));
    h_ = std::min(h_, static_cast<int>(max_side));
    if (std::min(w_, h_) < 256) {
        *error = "GL textures are too small for the glyph cache (" + std::to_string(max_side) + ")";
        return false;
    }
#ifdef __EMSCRIPTEN__
    // WebGL clears a new texture to zeros itself: no blank copy of it crosses into the browser.
    texture_ = make_texture(GL_ALPHA, w_, h_, nullptr, GL_LINEAR);
#else
    std::vector<uint8_t> blank(static_cast<size_t>(w_) * h_, 0);
    texture_ = make_texture(GL_ALPHA, w_, h_, blank.data(), GL_LINEAR);
#endif
    const std::vector<uint8_t> opaque(kWhiteSide * kWhiteSide, 255);
    // Relies on make_texture() leaving the new texture bound.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhiteSide, kWhiteSide, GL_ALPHA, GL_UNSIGNED_BYTE, opaque.data());
    const float texel_u = 1.f / static_cast<float>(w_), texel_v = 1.f / static_cast<float>(h_);
    white_.w = white_.h = kWhiteSide;
    // One texel inside the block on each side (1 to 3 of 4), so linear filtering blends opaque
    // texels only.
    white_.u0 = 1.f * texel_u;
    white_.v0 = 1.f * texel_v;
    white_.u1 = (kWhiteSide - 1.f) * texel_u;
    white_.v1 = (kWhiteSide - 1.f) * texel_v;
    reset();
    return true;
}

void GlyphCache::destroy() {
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
    glyphs_.clear();
}

// Forgets the glyphs but leaves the texels, the white block included. Pointers from find(), get()
// and add() are invalid afterwards.
void GlyphCache::reset() {
    glyphs_.clear();
    shelf_x_ = kWhiteSide + kPad;  // the first shelf starts right of the white block
    shelf_y_ = 0;
    // Keeps the second shelf below the white block even if the first holds nothing taller.
    shelf_h_ = kWhiteSide;
}

bool GlyphCache::place(int w, int h, int& x, int& y) {
    // Needed before the wrap below, which does not check the width again on the fresh shelf.
    if (w > w_ || h > h_) return false;
    if (shelf_x_ + w > w_) {
        shelf_y_ += shelf_h_;
        shelf_x_ = 0;
        shelf_h_ = 0;
    }
    if (shelf_y_ + h > h_) return false;
    x = shelf_x_;
    y = shelf_y_;
    shelf_x_ += w;
    // The open shelf can still grow, as nothing lies beneath it yet.
    shelf_h_ = std::max(shelf_h_, h);
    return true;
}

const CachedGlyph* GlyphCache::find(GlyphRef g, int bucket_px) const {
    auto it = glyphs_.find(glyph_key(g, bucket_px));
    return it == glyphs_.end() ? nullptr : &it->second;
}

const CachedGlyph* GlyphCache::get(const FontSet& fonts, GlyphRef g, int bucket_px) {
    if (const CachedGlyph* cached = find(g, bucket_px)) return cached;
    return add(g, bucket_px, fonts.rasterise(g, static_cast<float>(bucket_px)));
}

const CachedGlyph* GlyphCache::add(GlyphRef g, int bucket_px, const GlyphBitmap& bitmap) {
    const uint64_t key = glyph_key(g, bucket_px);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    CachedGlyph glyph;
    glyph.x0 = bitmap.x0;
    glyph.y0 = bitmap.y0;
    // An empty bitmap takes no texture room but is still recorded, so get() does not rasterise it
    // again.
    if (bitmap.w > 0) {
        // Upload with its blank border so that no stale glyph of an earlier reset shows through.
        const int pw = bitmap.w + 2 * kPad, ph = bitmap.h + 2 * kPad;
        int x = 0, y = 0;
        // Nothing is recorded when there is no room, so the glyph can be added after a reset().
        if (!place(pw, ph, x, y)) return nullptr;
        std::vector<uint8_t> padded(static_cast<size_t>(pw) * ph, 0);
        for (int row = 0; row < bitmap.h; ++row)
            std::copy_n(&bitmap.coverage[static_cast<size_t>(row) * bitmap.w], bitmap.w,
                        &padded[static_cast<size_t>(row + kPad) * pw + kPad]);
        glBindTexture(GL_TEXTURE_2D, texture_);
        // Rows are tightly packed bytes of any width; the default alignment of 4 would skew them.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, pw, ph, GL_ALPHA, GL_UNSIGNED_BYTE, padded.data());
        const float texel_u = 1.f / static_cast<float>(w_), texel_v = 1.f / static_cast<float>(h_);
        glyph.w = bitmap.w;
        glyph.h = bitmap.h;
        glyph.u0 = static_cast<float>(x + kPad) * texel_u;
        glyph.v0 = static_cast<float>(y + kPad) * texel_v;
        glyph.u1 = static_cast<float>(x + kPad + bitmap.w) * texel_u;
        glyph.v1 = static_cast<float>(y + kPad + bitmap.h) * texel_v;
    }
    return &glyphs_.emplace(key, glyph).first->second;
}

}  // namespace lb
