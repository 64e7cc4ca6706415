// Font loading, lookup with fallback, metrics and glyph rasterising; see font_set.h.
#include "platform/gl/font_set.h"

#include <cmath>

namespace lb {

namespace {

// The first file of each list that exists is used; cmake/assets.cmake copies the first ones.
const char* const kBoldFiles[] = {"NanumSquareRoundB.ttf", "NanumGothicBold.ttf"};
const char* const kRegularFiles[] = {"NanumSquareRoundR.ttf", "NanumGothic.ttf"};
// The fallback has one weight for both kinds of text: a syllable the regular face leaves blank is
// normally drawn from the bold Gothic file.
const char* const kHangulFiles[] = {"NanumGothicBold.ttf", "NanumGothic.ttf"};
const char* const kSymbolFiles[] = {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"};

}  // namespace

std::vector<std::string> FontSet::first_choice_files() {
    return {kBoldFiles[0], kRegularFiles[0], kHangulFiles[0], kSymbolFiles[0]};
}

// Fills the four slots, trying the names of each list in order. Only the lack of both text faces
// is a failure; a missing fallback leaves its slot null, which find() skips.
bool FontSet::load(const std::string& dir, std::string* error) {
    auto load_first = [&](auto& names) -> const Face* {
        for (const char* name : names) {
            // A Face stays at one heap address because stbtt_fontinfo keeps a pointer into the
            // font's bytes instead of copying them, and slots_ keeps plain pointers to faces while
            // loaded_ grows.
            auto face = std::make_unique<Face>();
            std::string ignored;  // a missing file is only a face the next one stands in for
            if (!face->file.open(dir + "/" + name, &ignored)) continue;
            const int offset = stbtt_GetFontOffsetForIndex(face->file.data(), 0);
            if (offset < 0 || !stbtt_InitFont(&face->info, face->file.data(), offset)) continue;
            stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->line_gap);
            loaded_.push_back(std::move(face));
            return loaded_.back().get();
        }
        return nullptr;
    };
    slots_[kBold] = load_first(kBoldFiles);
    slots_[kRegular] = load_first(kRegularFiles);
    slots_[kHangulFallback] = load_first(kHangulFiles);
    slots_[kSymbolFallback] = load_first(kSymbolFiles);
    // Either text face stands in for the other, so after a successful load both text slots are set
    // and line_metrics() can use them without a check.
    if (!slots_[kBold]) slots_[kBold] = slots_[kRegular];
    if (!slots_[kRegular]) slots_[kRegular] = slots_[kBold];
    if (!slots_[kBold]) {
        *error = "no text font in " + dir + " (expected " + kBoldFiles[0] + "); was lb_assets built?";
        return false;
    }
    return true;
}

float FontSet::scale(uint8_t slot, float px) const { return stbtt_ScaleForMappingEmToPixels(&info(slot), px); }

// Looks a character up once per weight and remembers the answer, misses included. U+AC00 (44032)
// in bold has the key 88065, in regular 88064.
GlyphRef FontSet::find(uint32_t codepoint, bool bold) const {
    const uint32_t key = codepoint * 2 + (bold ? 1 : 0);
    if (auto it = lookup_.find(key); it != lookup_.end()) return it->second;
    const uint8_t first = bold ? kBold : kRegular;
    const uint8_t order[] = {first, kHangulFallback, kSymbolFallback};
    GlyphRef ref{first, 0};  // the box glyph, unless a face has the character
    bool found = false;
    for (uint8_t slot : order) {
        if (!slots_[slot]) continue;
        const int index = stbtt_FindGlyphIndex(&info(slot), static_cast<int>(codepoint));
        if (index == 0) continue;
        // Having a glyph is not enough, as a face may map a character to an empty one. A space is
        // empty everywhere, so the first face that has it keeps it; a syllable empty in the text
        // face goes to the first fallback that draws it.
        if (!stbtt_IsGlyphEmpty(&info(slot), index)) {
            ref = {slot, index};
            break;
        }
        if (!found) ref = {slot, index}, found = true;  // blank here; keep looking for a drawn one
    }
    lookup_.emplace(key, ref);
    return ref;
}

LineMetrics FontSet::line_metrics(bool bold, float px) const {
    const uint8_t slot = bold ? kBold : kRegular;
    const Face& f = *slots_[slot];
    const float s = scale(slot, px);
    // stb_truetype gives the descent as a negative number. With ascent 800, descent -200, gap 100
    // and a scale of 0.02 this returns 16, 4 and 22 pixels.
    return {f.ascent * s, -f.descent * s, (f.ascent - f.descent + f.line_gap) * s};
}

float FontSet::advance(GlyphRef g, float px) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info(g.face), g.index, &advance, &bearing);
    return static_cast<float>(advance) * scale(g.face, px);
}

float FontSet::kerning(GlyphRef left, GlyphRef right, float px) const {
    // Glyph indices mean something only inside their own face, so a pair across two faces has no
    // kerning to look up.
    if (left.face != right.face) return 0;
    const int units = stbtt_GetGlyphKernAdvance(&info(left.face), left.index, right.index);
    return units ? static_cast<float>(units) * scale(left.face, px) : 0.f;
}

// The box is relative to the pen with y down, so y0 is negative for a glyph that rises above the
// baseline. A blank glyph returns zero size and no coverage.
GlyphBitmap FontSet::rasterise(GlyphRef g, float px) const {
    GlyphBitmap out;
    const float s = scale(g.face, px);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info(g.face), g.index, s, s, &x0, &y0, &x1, &y1);
    out.x0 = x0;
    out.y0 = y0;
    out.w = x1 - x0;
    out.h = y1 - y0;
    if (out.w <= 0 || out.h <= 0) {
        out.w = out.h = 0;
        return out;
    }
    out.coverage.assign(static_cast<size_t>(out.w) * out.h, 0);
    stbtt_MakeGlyphBitmap(&info(g.face), out.coverage.data(), out.w, out.h, out.w, s, s, g.index);
    return out;
}

}  // namespace lb
