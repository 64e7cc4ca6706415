// The picture of one frame as plain data.
//
// The engine fills a DrawList after the late ticks (engine/draw_list_builder); a renderer
// (platform/gl) turns it into pixels. Nothing here knows about GL. Every command is already
// in screen pixels (origin top-left, y down) and already in paint order: the renderer draws
// the commands front to back of the vector, later ones over earlier ones.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"

namespace lb {

enum class TextAlign : uint8_t { Left, Center, Right };

struct DrawCommand {
    enum class Kind : uint8_t { Quad, Text, Clear } kind = Kind::Quad;
    // Quad: an atlas image (by name; empty = plain white) stretched over `dst`, rotated by
    // `rotation_deg` (counter-clockwise on screen) about the rectangle's centre, multiplied by `tint`.
    std::string image;
    Rect dst;  // pixels: x, y of the top-left corner, width, height
    float rotation_deg = 0;
    Color tint;
    // Text: UTF-8 `text` laid out in one line per '\n'; `dst` is the box it is aligned in
    // (horizontally by `align`, vertically centred); `font_px` is the glyph height in pixels,
    // or less where the text would be wider than `dst` (it is drawn smaller to fit).
    std::string text;
    float font_px = 32;
    TextAlign align = TextAlign::Center;
    bool bold = true;
    // Every command is clipped to `clip` (pixels, top-left origin); a camera's viewport.
    Rect clip;
};

struct DrawList {
    int screen_w = 0, screen_h = 0;
    Color background{0, 0, 0, 1};  // letterbox bars: the colour around every viewport
    std::vector<DrawCommand> commands;
    // Where the frame is painted, when it is only part of the screen (the colour picker paints
    // the one pixel it reads): the background is cleared there alone. Empty: everywhere.
    Rect painted{};
    // Which scene the screen's list shows, counting loads from 1 (0: none said, as in an
    // off-screen camera's list): the renderer lets go of the art only the last scene drew.
    uint32_t scene = 0;
    void clear() {
        commands.clear();
        painted = {};
        scene = 0;
    }
};

}  // namespace lb
