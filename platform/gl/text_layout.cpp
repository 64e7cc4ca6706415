// Text layout; see text_layout.h.
#include "platform/gl/text_layout.h"

#include <algorithm>

namespace lb {

// `pos` must be below text.size(), because the lead byte is read unchecked. Each call consumes at
// least that byte, so a loop over malformed text still ends.
uint32_t next_codepoint(std::string_view text, size_t& pos) {
    constexpr uint32_t kReplacement = 0xFFFD;
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(pos++);
    if (lead < 0x80) return lead;
    int extra = 0;
    uint32_t cp = 0, min = 0;
    // The lead byte gives the number of continuation bytes, the top bits and the smallest value
    // allowed at that length. E2 82 AC: 0x2, then 0x82, then 0x20AC.
    if ((lead & 0xE0) == 0xC0)
        extra = 1, cp = lead & 0x1F, min = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        extra = 2, cp = lead & 0x0F, min = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        extra = 3, cp = lead & 0x07, min = 0x10000;
    else
        return kReplacement;
    for (int i = 0; i < extra; ++i) {
        // The offending byte is not consumed and becomes the next call's lead: C3 41 gives U+FFFD,
        // then 'A'.
        if (pos >= text.size() || (byte(pos) & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (byte(pos++) & 0x3F);
    }
    // `min` rejects overlong forms: C0 80 decodes to 0, below 0x80. Surrogates are not valid code
    // points in UTF-8 either.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

void layout_text(const FontSet& fonts, std::string_view text, float px, bool bold, TextAlign align, Rect box,
                 TextBlock& out) {
    out.glyphs.clear();
    out.width = out.height = 0;
    // Written as a negation so that a NaN size is rejected too; `out` is already emptied by then.
    if (!(px > 0) || text.empty()) return;
    const LineMetrics metrics = fonts.line_metrics(bold, px);

    // First pass: glyphs at pen positions from x = 0 and their line's number; line widths.
    struct Line {
        // Index into out.glyphs; the line ends where the next one starts, so an empty line has no
        // glyphs.
        size_t first = 0;
        float width = 0;
    };
    std::vector<Line> lines{Line{}};
    float pen = 0;
    GlyphRef previous;
    bool has_previous = false;
    for (size_t pos = 0; pos < text.size();) {
        uint32_t cp = next_codepoint(text, pos);
        if (cp == '\r') continue;
        if (cp == '\n') {
            lines.back().width = pen;
            // A trailing newline therefore adds an empty last line, which still counts in the
            // block's height.
            lines.push_back(Line{out.glyphs.size(), 0});
            pen = 0;
            has_previous = false;
            continue;
        }
        if (cp == '\t') cp = ' ';
        const GlyphRef g = fonts.find(cp, bold);
        // Kerning moves the pen before the glyph is placed; clearing has_previous at a newline
        // keeps it from reaching across lines.
        if (has_previous) pen += fonts.kerning(previous, g, px);
        out.glyphs.push_back({g, pen, 0});
        pen += fonts.advance(g, px);
        previous = g;
        has_previous = true;
    }
    lines.back().width = pen;

    // Second pass: align each line in the box, centre the block vertically.
    const float block_h = metrics.ascent + metrics.descent + metrics.line_height * static_cast<float>(lines.size() - 1);
    // With ascent 8, descent 2, line height 12 and two lines, block_h is 22; a box at y 0 of
    // height 40 puts the baselines at 17 and 29.
    const float first_baseline = box.y + (box.h - block_h) * 0.5f + metrics.ascent;
    for (size_t l = 0; l < lines.size(); ++l) {
        const size_t end = l + 1 < lines.size() ? lines[l + 1].first : out.glyphs.size();
        float x = box.x;
        if (align == TextAlign::Center) x += (box.w - lines[l].width) * 0.5f;
        if (align == TextAlign::Right) x += box.w - lines[l].width;
        const float baseline = first_baseline + metrics.line_height * static_cast<float>(l);
        for (size_t i = lines[l].first; i < end; ++i) {
            out.glyphs[i].pen_x += x;
            out.glyphs[i].baseline_y = baseline;
        }
        out.width = std::max(out.width, lines[l].width);
    }
    out.height = block_h;
}

float layout_text_fitted(const FontSet& fonts, std::string_view text, float px, bool bold, TextAlign align, Rect box,
                         TextBlock& out) {
    layout_text(fonts, text, px, bold, align, box, out);
    // A box without positive width cannot give a scale, so the text keeps its size.
    if (!(out.width > box.w) || !(box.w > 0)) return px;
    // Advances and kerning scale with the size, so one step lands on the box's width; the
    // small margin keeps rounding from leaving it a hair too wide.
    const float fitted = px * (box.w / out.width) * 0.995f;
    // Replaces the first layout completely. At 20 px, a width of 200 in a box of 100 gives 9.95
    // px.
    layout_text(fonts, text, fitted, bold, align, box, out);
    return fitted;
}

}  // namespace lb
