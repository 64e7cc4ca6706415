// Loading the atlas; see gl_atlas.h.
#include "platform/gl/gl_atlas.h"
#include "platform/gl/gl_texture.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "stb_image.h"

namespace lb {

bool parse_atlas_index(std::string_view text, int sheet_w, int sheet_h,
                       std::unordered_map<std::string, AtlasImage>& out, std::string* error) {
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::istringstream fields(line);
        std::string name;
        AtlasImage img;
        std::string rest;
        if (!(fields >> name >> img.x >> img.y >> img.w >> img.h) || (fields >> rest) || img.x < 0 || img.y < 0 ||
            img.w <= 0 || img.h <= 0 || img.x + img.w > sheet_w || img.y + img.h > sheet_h) {
            *error = "atlas.txt line " + std::to_string(number) + " is not \"name x y w h\" inside the " +
                     std::to_string(sheet_w) + "x" + std::to_string(sheet_h) + " sheet: " + line;
            return false;
        }
        img.u0 = static_cast<float>(img.x) / static_cast<float>(sheet_w);
        img.v0 = static_cast<float>(img.y) / static_cast<float>(sheet_h);
        img.u1 = static_cast<float>(img.x + img.w) / static_cast<float>(sheet_w);
        img.v1 = static_cast<float>(img.y + img.h) / static_cast<float>(sheet_h);
        out[name] = img;
    }
    return true;
}

bool GlAtlas::load(const std::string& dir, std::string* error) {
    const std::string png = dir + "/atlas.png", txt = dir + "/atlas.txt";
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        *error = "cannot read " + png + " (" + stbi_failure_reason() + "); was lb_assets built?";
        return false;
    }
    std::ifstream in(txt);
    std::stringstream index;
    index << in.rdbuf();
    if (!in) {
        stbi_image_free(pixels);
        *error = "cannot read " + txt;
        return false;
    }
    GLint max_side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_side);
    if (w > max_side || h > max_side) {
        stbi_image_free(pixels);
        *error = png + " is " + std::to_string(w) + "x" + std::to_string(h) + ", larger than this GL's textures (" +
                 std::to_string(max_side) + ")";
        return false;
    }
    if (!parse_atlas_index(index.str(), w, h, images_, error)) {
        stbi_image_free(pixels);
        return false;
    }
    auto white = images_.find("_white");
    if (white == images_.end()) {
        stbi_image_free(pixels);
        *error = txt + " has no \"_white\" block";
        return false;
    }
    white_ = white->second;
    // Sample the middle of the white block only, far from any neighbour.
    const float du = 0.5f / static_cast<float>(w), dv = 0.5f / static_cast<float>(h);
    white_.u0 += du, white_.u1 -= du, white_.v0 += dv, white_.v1 -= dv;

    texture_ = make_texture(GL_RGBA, w, h, pixels, GL_LINEAR);
    stbi_image_free(pixels);
    return true;
}

void GlAtlas::destroy() {
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
    images_.clear();
}

const AtlasImage* GlAtlas::find(const std::string& name) const {
    auto it = images_.find(name);
    return it == images_.end() ? nullptr : &it->second;
}

}  // namespace lb
