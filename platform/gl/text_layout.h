// Where each glyph of a text command goes: UTF-8 decoding, lines at '\n', advances and
// kerning, alignment inside the command's box. Pure arithmetic over the font metrics, so the
// renderer only has to turn the placed glyphs into quads.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/draw_list.h"
#include "platform/gl/font_set.h"

namespace lb {

// Next code point of `text` from `pos` (advanced past it); malformed bytes give U+FFFD.
uint32_t next_codepoint(std::string_view text, size_t& pos);

struct PlacedGlyph {
    GlyphRef glyph;
    float pen_x = 0, baseline_y = 0;  // screen pixels
};

struct TextBlock {
    std::vector<PlacedGlyph> glyphs;
    float width = 0;   // widest line
    float height = 0;  // all lines
};

// Lays `text` out at `px` pixels in `box`: each line aligned horizontally by `align`, the
// block of lines centred vertically.
void layout_text(const FontSet& fonts, std::string_view text, float px, bool bold, TextAlign align, Rect box,
                 TextBlock& out);

// The same, but a text whose widest line is wider than `box` is laid out smaller, just enough
// to fit it: a long number or a long translation shrinks instead of running past its place.
// Returns the size used.
float layout_text_fitted(const FontSet& fonts, std::string_view text, float px, bool bold, TextAlign align, Rect box,
                         TextBlock& out);

}  // namespace lb
