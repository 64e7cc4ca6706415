// The fonts text is drawn with, and everything the layout and the glyph cache ask of them.
//
// Faces from the asset folder: a bold and a regular face for Hangul and Latin text, then two
// fallbacks: a Hangul face with every syllable drawn (the rounded text faces draw only the
// common ones and leave the rest blank) and a face with symbols. A character takes the first
// face, in that order from the one its text asks for, that draws it; blank characters (space)
// keep the asked-for face. Sizes are em sizes in pixels. No GL here: the glyph cache uploads
// what this rasterises.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gl/mapped_file.h"
#include "stb_truetype.h"

namespace lb {

struct GlyphRef {
    uint8_t face = 0;
    int index = 0;  // glyph index inside the face
    friend bool operator==(GlyphRef, GlyphRef) = default;
};

struct LineMetrics {
    float ascent = 0;       // pixels above the baseline
    float descent = 0;      // pixels below the baseline (positive)
    float line_height = 0;  // baseline to baseline
};

// A glyph's coverage, one byte per pixel, and where its top-left lies from the pen on the
// baseline (y down).
struct GlyphBitmap {
    int w = 0, h = 0;
    int x0 = 0, y0 = 0;
    std::vector<uint8_t> coverage;
};

class FontSet {
public:
    // Loads the faces from `dir`; false with `error` set if no text face is there.
    bool load(const std::string& dir, std::string* error);
    // The file each face is read from first: what a shell that fetches the fonts must fetch.
    static std::vector<std::string> first_choice_files();

    GlyphRef find(uint32_t codepoint, bool bold) const;
    LineMetrics line_metrics(bool bold, float px) const;
    float advance(GlyphRef g, float px) const;
    float kerning(GlyphRef left, GlyphRef right, float px) const;
    GlyphBitmap rasterise(GlyphRef g, float px) const;

private:
    struct Face {
        MappedFile file;
        stbtt_fontinfo info{};
        int ascent = 0, descent = 0, line_gap = 0;  // font units
    };
    enum : uint8_t { kBold, kRegular, kHangulFallback, kSymbolFallback, kSlots };

    const stbtt_fontinfo& info(uint8_t slot) const { return slots_[slot]->info; }
    float scale(uint8_t slot, float px) const;

    std::vector<std::unique_ptr<Face>> loaded_;
    const Face* slots_[kSlots] = {};  // null where the folder lacks that face (text faces borrow)
    mutable std::unordered_map<uint32_t, GlyphRef> lookup_;  // codepoint * 2 + bold
};

}  // namespace lb
