// Glyphs rasterised on first use into one alpha-only texture, so any Hangul syllable can be
// shown without baking thousands of them ahead.
//
// Glyphs are kept per size bucket: text of 30.6 px and 31.4 px shares the 31 px glyphs, and
// the renderer scales the quads the small rest of the way. Glyphs are packed on shelves; when
// the texture is full, get() says so and the renderer draws what it has queued, calls reset()
// and asks again (a frame never needs more than a texture full of distinct glyphs). A small
// opaque block at the origin lets plain quads join a batch of text.
//
// The texture has its one size from the start: growing it mid-game meant clearing a new one and
// rasterising every glyph again in a single frame, the longest frame the game had. 2048 x 1024
// texels (2 MiB) hold every text of the game in either language.
#pragma once
#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "platform/gl/font_set.h"

namespace lb {

// The glyph size the cache rasterises for text of `px` pixels: whole pixels up to 64, then
// steps of about 9 %, at most 256 (larger text is scaled up from that).
int glyph_bucket_px(float px);

// One glyph at one bucket size, as the cache and the rasterising thread know it.
inline uint64_t glyph_key(GlyphRef g, int bucket_px) {
    return (static_cast<uint64_t>(g.face) << 56) | (static_cast<uint64_t>(bucket_px) << 32) |
           static_cast<uint32_t>(g.index);
}

struct CachedGlyph {
    int w = 0, h = 0;    // bitmap pixels at the bucket size (0 for a blank glyph)
    int x0 = 0, y0 = 0;  // top-left from the pen on the baseline, bucket pixels
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class GlyphCache {
public:
    // `w` x `h` texels, or the largest the GL allows if that is less.
    explicit GlyphCache(int w = 2048, int h = 1024) : w_(w), h_(h) {}
    bool init(std::string* error);
    void destroy();

    // The glyph at `bucket_px`, rasterised and uploaded if new; null when the texture is full.
    const CachedGlyph* get(const FontSet& fonts, GlyphRef g, int bucket_px);
    // The glyph if it is in the cache, else null.
    const CachedGlyph* find(GlyphRef g, int bucket_px) const;
    // Uploads a glyph rasterised elsewhere (or returns the one already there); null when the
    // texture is full.
    const CachedGlyph* add(GlyphRef g, int bucket_px, const GlyphBitmap& bitmap);
    // Forgets every glyph (the texture's old contents may still be drawn by queued batches):
    // what a full cache does, once what was queued is drawn.
    void reset();

    GLuint texture() const { return texture_; }
    const CachedGlyph& white() const { return white_; }
    int glyph_count() const { return static_cast<int>(glyphs_.size()); }
    int width() const { return w_; }
    int height() const { return h_; }
    size_t bytes() const { return static_cast<size_t>(w_) * static_cast<size_t>(h_); }

private:
    bool place(int w, int h, int& x, int& y);

    int w_, h_;
    GLuint texture_ = 0;
    std::unordered_map<uint64_t, CachedGlyph> glyphs_;
    CachedGlyph white_;
    int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
};

}  // namespace lb
