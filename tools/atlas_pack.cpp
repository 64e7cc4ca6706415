// Build-time tool: packs the rasterised art into one texture atlas for the renderer.
//
//   atlas_pack <out.png> <out.txt> <image.png>...
//
// cmake/assets.cmake runs it after rsvg-convert. Every input becomes one rectangle of the atlas,
// named after its file stem; atlas.txt holds one line "name x y w h" per image (pixels, origin
// top-left) and atlas.png the pixels with their colour already multiplied by their alpha (what
// the renderer blends with, so linear filtering at a soft rim fades to transparent instead of
// to a dark fringe, and loading needs no pass over the pixels). Each image is surrounded by a 2 px border
// that repeats its own edge pixels, so linear filtering at the rim never picks up a neighbour.
// A small opaque white block "_white" is always added: plain coloured quads sample it and stay
// in the same draw batch as the sprites. The atlas is the smallest power-of-two size that holds
// everything, at most 4096 x 4096 (the largest texture every WebGL 1 phone can be relied on for
// is smaller still, so a failure here is a hint to shrink the art).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "stb_image.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
#define STB_RECT_PACK_IMPLEMENTATION
#include "stb_rect_pack.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

constexpr int kBorder = 2;          // extruded edge pixels on every side of an image
constexpr int kMaxSide = 4096;
constexpr int kWhiteSide = 4;

struct Image {
    std::string name;
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    int x = 0, y = 0;  // placement of the image itself (inside its border)
};

bool load(const std::string& path, Image& img) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        std::fprintf(stderr, "atlas_pack: cannot read %s: %s\n", path.c_str(), stbi_failure_reason());
        return false;
    }
    img.name = std::filesystem::path(path).stem().string();
    img.w = w;
    img.h = h;
    img.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        const unsigned a = img.rgba[i + 3];
        for (size_t c = 0; c < 3; ++c) img.rgba[i + c] = static_cast<unsigned char>((img.rgba[i + c] * a + 127) / 255);
    }
    return true;
}

// Places every image (with its border) in a side_w x side_h sheet; false if they do not fit.
bool pack(std::vector<Image>& images, int side_w, int side_h) {
    std::vector<stbrp_node> nodes(static_cast<size_t>(side_w));
    stbrp_context ctx;
    stbrp_init_target(&ctx, side_w, side_h, nodes.data(), static_cast<int>(nodes.size()));
    std::vector<stbrp_rect> rects(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = images[i].w + 2 * kBorder;
        rects[i].h = images[i].h + 2 * kBorder;
    }
    if (!stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) return false;
    for (auto& r : rects) {
        images[static_cast<size_t>(r.id)].x = r.x + kBorder;
        images[static_cast<size_t>(r.id)].y = r.y + kBorder;
    }
    return true;
}

// Copies the image and repeats its outermost pixels kBorder times outwards.
void blit_extruded(const Image& img, std::vector<unsigned char>& sheet, int sheet_w) {
    for (int y = -kBorder; y < img.h + kBorder; ++y) {
        const int sy = std::clamp(y, 0, img.h - 1);
        for (int x = -kBorder; x < img.w + kBorder; ++x) {
            const int sx = std::clamp(x, 0, img.w - 1);
            const unsigned char* src = &img.rgba[(static_cast<size_t>(sy) * img.w + sx) * 4];
            unsigned char* dst = &sheet[(static_cast<size_t>(img.y + y) * sheet_w + (img.x + x)) * 4];
            std::memcpy(dst, src, 4);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: atlas_pack <out.png> <out.txt> <image.png>...\n");
        return 2;
    }
    const std::string out_png = argv[1], out_txt = argv[2];

    std::vector<Image> images;
    for (int i = 3; i < argc; ++i) {
        Image img;
        if (!load(argv[i], img)) return 1;
        for (const auto& other : images)
            if (other.name == img.name) {
                std::fprintf(stderr, "atlas_pack: two images are named %s\n", img.name.c_str());
                return 1;
            }
        images.push_back(std::move(img));
    }
    Image white;
    white.name = "_white";
    white.w = white.h = kWhiteSide;
    white.rgba.assign(static_cast<size_t>(kWhiteSide) * kWhiteSide * 4, 255);
    images.push_back(std::move(white));

    // Smallest sheet first: 64x64, 128x64, 128x128, ... up to the maximum.
    int side_w = 64, side_h = 64;
    while (!pack(images, side_w, side_h)) {
        if (side_w == kMaxSide && side_h == kMaxSide) {
            std::fprintf(stderr, "atlas_pack: the art does not fit in %dx%d\n", kMaxSide, kMaxSide);
            return 1;
        }
        if (side_w == side_h)
            side_w *= 2;
        else
            side_h *= 2;
    }

    std::vector<unsigned char> sheet(static_cast<size_t>(side_w) * side_h * 4, 0);
    for (const auto& img : images) blit_extruded(img, sheet, side_w);
    if (!stbi_write_png(out_png.c_str(), side_w, side_h, 4, sheet.data(), side_w * 4)) {
        std::fprintf(stderr, "atlas_pack: cannot write %s\n", out_png.c_str());
        return 1;
    }
    std::sort(images.begin(), images.end(), [](const Image& a, const Image& b) { return a.name < b.name; });
    FILE* txt = std::fopen(out_txt.c_str(), "w");
    if (!txt) {
        std::fprintf(stderr, "atlas_pack: cannot write %s\n", out_txt.c_str());
        return 1;
    }
    for (const auto& img : images) std::fprintf(txt, "%s %d %d %d %d\n", img.name.c_str(), img.x, img.y, img.w, img.h);
    const bool ok = std::fclose(txt) == 0;
    std::printf("atlas_pack: %zu images in %dx%d\n", images.size(), side_w, side_h);
    return ok ? 0 : 1;
}
