// The texture atlas made by the asset build (tools/atlas_pack.cpp): one GL texture and the
// rectangle of each image in it, looked up by name for every quad the renderer draws.
//
// The PNG's colours are already multiplied by alpha (the packer does it), as the renderer's
// blending expects; it is uploaded as it is.
#pragma once
#include <GLES2/gl2.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace lb {

struct AtlasImage {
    int x = 0, y = 0, w = 0, h = 0;  // pixels, origin top-left
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// Parses atlas.txt ("name x y w h" per line) against a sheet of the given size; false on a
// malformed line or a rectangle outside the sheet, with `error` naming the line.
bool parse_atlas_index(std::string_view text, int sheet_w, int sheet_h,
                       std::unordered_map<std::string, AtlasImage>& out, std::string* error);

class GlAtlas {
public:
    // Loads `dir`/atlas.png and `dir`/atlas.txt into a texture (the GL context must be current).
    bool load(const std::string& dir, std::string* error);
    void destroy();

    const AtlasImage* find(const std::string& name) const;
    // The opaque white block plain coloured quads sample.
    const AtlasImage& white() const { return white_; }
    GLuint texture() const { return texture_; }

private:
    GLuint texture_ = 0;
    std::unordered_map<std::string, AtlasImage> images_;
    AtlasImage white_;
};

}  // namespace lb
