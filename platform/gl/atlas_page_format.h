// The atlas page file, shared by the packer (tools/atlas_pack.cpp) that writes it and the
// loader (platform/gl/gl_atlas.cpp) that reads it: a 16-byte header, then the page's texels as
// they are uploaded, rows top to bottom in the page's format, colours multiplied by alpha;
// 16-bit texels are little-endian.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lb {

enum class PageFormat : uint8_t {
    Rgba = 0,            // 4 bytes: red, green, blue, alpha
    LuminanceAlpha = 1,  // 2 bytes: grey, alpha (white and grey art, tinted at draw time)
    Rgb565 = 2,          // 2 bytes: 5 red, 6 green, 5 blue bits (opaque art)
};

inline int bytes_per_texel(PageFormat f) { return f == PageFormat::Rgba ? 4 : 2; }

inline const char* page_format_name(PageFormat f) {
    switch (f) {
        case PageFormat::Rgba: return "rgba";
        case PageFormat::LuminanceAlpha: return "la";
        case PageFormat::Rgb565: return "rgb565";
    }
    return "?";
}

inline bool parse_page_format(std::string_view name, PageFormat& out) {
    for (PageFormat f : {PageFormat::Rgba, PageFormat::LuminanceAlpha, PageFormat::Rgb565})
        if (name == page_format_name(f)) {
            out = f;
            return true;
        }
    return false;
}

struct PageHeader {
    char magic[4];
    uint16_t w, h;
    uint8_t format;
    uint8_t unused[3];
    uint32_t raw_bytes;  // the texels that follow
};
static_assert(sizeof(PageHeader) == 16);

inline constexpr char kPageMagic[4] = {'L', 'B', 'P', 'G'};

inline PageHeader make_page_header(int w, int h, PageFormat f, uint32_t raw_bytes) {
    PageHeader header{};
    std::memcpy(header.magic, kPageMagic, 4);
    header.w = static_cast<uint16_t>(w);
    header.h = static_cast<uint16_t>(h);
    header.format = static_cast<uint8_t>(f);
    header.raw_bytes = raw_bytes;
    return header;
}

}  // namespace lb
