// Build-time tool: packs the rasterised art into the pages of the texture atlas.
//
//   atlas_pack --out DIR [--first NAME,...] [--group GROUP[:SIDE]=PATTERN,...]... [--zoom NAME=FACTOR]...
//              [--png] IMAGE.png...
//
// cmake/assets.cmake runs it after rsvg-convert (cmake/web.cmake with --png for the browser).
// Every input becomes one rectangle of a page, named after its file stem. DIR/atlas.txt lists
//   page INDEX FILE W H FORMAT WHITE_X WHITE_Y [GROUP] one line per page, in loading order
//   NAME PAGE X Y W H SOURCE_W SOURCE_H LEFT TOP ZOOM one line per image
// X Y W H is the image's rectangle in its page, SOURCE_W x SOURCE_H the rasterised picture it was
// cut from and LEFT TOP where in that picture the rectangle starts: fully transparent margins are
// trimmed off (keeping one transparent pixel), so they cost no texture memory. ZOOM is the factor
// the picture was rasterised at (--zoom, default 1), so the game still knows its drawn size.
//
// Page 0 holds only the images named by --first (what the first frame shows), so it is tiny and
// loads at once; the rest stream in afterwards. The images a --group names (a stem, or a prefix
// ending in '*') go on pages of that group only, at most SIDE x SIDE (default 2048): the game
// loads such a page when one of its pictures is first drawn and lets it go when none has been
// drawn for a while, so pictures seen on one screen only (one language's lettering, the shop's
// costumes) hold texture memory only while they are seen. Pages without a group stay loaded.
// The other pages are at most 2048 x 2048 (every WebGL phone takes that) and as small as their
// contents. Each image goes on a page of the
// cheapest format that keeps it: opaque pictures on "rgb565" pages (ordered dithering hides the
// steps of a gradient), white and grey ones (the tinted art) on "la" pages (luminance + alpha),
// everything else on "rgba" pages. Colours are multiplied by alpha (what the renderer blends
// with, so linear filtering at a soft rim fades to transparent rather than to a dark fringe).
// Every image is surrounded by a 2 px border repeating its edge pixels, so filtering never picks
// up a neighbour, and every page has a small opaque white block that plain coloured quads sample
// without leaving the page's draw batch.
//
// Native pages (FILE = pageN.lbp) are the raw texels behind a 16-byte header: loading one is a
// file read and an upload, with no image decoding at all. With --png the pages are RGBA PNGs
// instead, for the browser, which decodes those itself.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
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

#include "platform/gl/atlas_page_format.h"

namespace {

using lb::PageFormat;

constexpr int kBorder = 2;  // extruded edge pixels on every side of an image
constexpr int kLargestSide = 2048;
constexpr int kWhiteSide = 4;
constexpr int kGreyTolerance = 2;  // premultiplied channels this close count as grey

struct Image {
    std::string name;
    int source_w = 0, source_h = 0;   // the rasterised picture
    int left = 0, top = 0;            // where the kept rectangle starts in it
    int w = 0, h = 0;                 // the kept rectangle
    std::vector<unsigned char> rgba;  // premultiplied, w * h
    double zoom = 1;
    PageFormat format = PageFormat::Rgba;
    bool first = false;
    std::string group;           // empty: a page that stays loaded
    int page = 0, x = 0, y = 0;  // placement of the image itself (inside its border)
};

int fail(const std::string& message) {
    std::fprintf(stderr, "atlas_pack: %s\n", message.c_str());
    return 1;
}

// The smallest rectangle holding every pixel that is not fully transparent, one pixel larger on
// each side where the picture allows (so a sprite's rim still fades into transparency).
void trim(Image& img, const unsigned char* px) {
    int x0 = img.source_w, y0 = img.source_h, x1 = -1, y1 = -1;
    for (int y = 0; y < img.source_h; ++y)
        for (int x = 0; x < img.source_w; ++x)
            if (px[(static_cast<size_t>(y) * img.source_w + x) * 4 + 3] != 0)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (x1 < 0) x0 = y0 = x1 = y1 = 0;  // wholly transparent: keep one pixel
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
    x1 = std::min(img.source_w - 1, x1 + 1), y1 = std::min(img.source_h - 1, y1 + 1);
    img.left = x0, img.top = y0, img.w = x1 - x0 + 1, img.h = y1 - y0 + 1;
    img.rgba.resize(static_cast<size_t>(img.w) * img.h * 4);
    for (int y = 0; y < img.h; ++y)
        std::memcpy(&img.rgba[static_cast<size_t>(y) * img.w * 4],
                    &px[(static_cast<size_t>(y + y0) * img.source_w + x0) * 4], static_cast<size_t>(img.w) * 4);
}

PageFormat cheapest_format(const Image& img) {
    bool opaque = true, grey = true;
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        const int r = img.rgba[i], g = img.rgba[i + 1], b = img.rgba[i + 2];
        opaque = opaque && img.rgba[i + 3] == 255;
        grey = grey && std::abs(r - g) <= kGreyTolerance && std::abs(g - b) <= kGreyTolerance;
    }
    if (grey) return PageFormat::LuminanceAlpha;
    return opaque ? PageFormat::Rgb565 : PageFormat::Rgba;
}

bool load(const std::string& path, Image& img) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        std::fprintf(stderr, "atlas_pack: cannot read %s: %s\n", path.c_str(), stbi_failure_reason());
        return false;
    }
    img.name = std::filesystem::path(path).stem().string();
    img.source_w = w;
    img.source_h = h;
    for (size_t i = 0; i < static_cast<size_t>(w) * h * 4; i += 4) {
        const unsigned a = data[i + 3];
        for (size_t c = 0; c < 3; ++c) data[i + c] = static_cast<unsigned char>((data[i + c] * a + 127) / 255);
    }
    trim(img, data);
    stbi_image_free(data);
    img.format = cheapest_format(img);
    return true;
}

// Places as many of `images` (with their borders) as fit in a side_w x side_h page, leaving room
// for the white block; returns the indices placed and the page's used size.
std::vector<size_t> pack_into(std::vector<Image>& images, const std::vector<size_t>& todo, int side_w, int side_h,
                              int& used_w, int& used_h, int heuristic = STBRP_HEURISTIC_Skyline_default) {
    std::vector<stbrp_node> nodes(static_cast<size_t>(side_w));
    stbrp_context ctx;
    stbrp_init_target(&ctx, side_w, side_h, nodes.data(), side_w);
    stbrp_setup_heuristic(&ctx, heuristic);
    std::vector<stbrp_rect> rects(todo.size() + 1);
    for (size_t i = 0; i < todo.size(); ++i) {
        rects[i].id = static_cast<int>(todo[i]);
        rects[i].w = images[todo[i]].w + 2 * kBorder;
        rects[i].h = images[todo[i]].h + 2 * kBorder;
    }
    rects.back().id = -1;  // the white block
    rects.back().w = rects.back().h = kWhiteSide + 2 * kBorder;
    stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()));
    std::vector<size_t> placed;
    used_w = used_h = 0;
    for (const auto& r : rects) {
        if (!r.was_packed) continue;
        used_w = std::max(used_w, r.x + r.w);
        used_h = std::max(used_h, r.y + r.h);
        if (r.id < 0) {
            images.back().x = r.x + kBorder;  // the white block is the last image
            images.back().y = r.y + kBorder;
        } else {
            placed.push_back(static_cast<size_t>(r.id));
            images[static_cast<size_t>(r.id)].x = r.x + kBorder;
            images[static_cast<size_t>(r.id)].y = r.y + kBorder;
        }
    }
    if (!rects.back().was_packed) placed.clear();  // a page without its white block is no page
    used_w = (used_w + 3) / 4 * 4;
    used_h = (used_h + 3) / 4 * 4;
    return placed;
}

// One page: everything left if it fits in the largest page, on the page of least area that holds
// it (the packer's skyline leaves less waste in a page shaped for its contents); otherwise as
// much as the largest page takes.
std::vector<size_t> pack_page(std::vector<Image>& images, const std::vector<size_t>& todo, int max_side, int& used_w,
                              int& used_h) {
    const int heuristics[] = {STBRP_HEURISTIC_Skyline_BL_sortHeight, STBRP_HEURISTIC_Skyline_BF_sortHeight};
    auto area_placed = [&](const std::vector<size_t>& placed) {
        long a = 0;
        for (size_t i : placed) a += static_cast<long>(images[i].w) * images[i].h;
        return a;
    };
    int best_heuristic = heuristics[0];
    long best_placed = -1;
    for (int h : heuristics) {
        const long a = area_placed(pack_into(images, todo, max_side, max_side, used_w, used_h, h));
        if (a > best_placed) best_placed = a, best_heuristic = h;
    }
    std::vector<size_t> placed = pack_into(images, todo, max_side, max_side, used_w, used_h, best_heuristic);
    if (placed.size() < todo.size()) return placed;
    long best_area = static_cast<long>(used_w) * used_h;
    int best_w = max_side, best_h = max_side;
    for (int heuristic : heuristics)
        for (int w = 64; w <= max_side; w += 32) {
            int lo = 8, hi = max_side;  // the smallest height that takes everything at this width
            int uw = 0, uh = 0;
            if (pack_into(images, todo, w, hi, uw, uh, heuristic).size() < todo.size()) continue;
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (pack_into(images, todo, w, mid, uw, uh, heuristic).size() == todo.size())
                    hi = mid;
                else
                    lo = mid + 1;
            }
            pack_into(images, todo, w, hi, uw, uh, heuristic);
            if (static_cast<long>(uw) * uh < best_area)
                best_area = static_cast<long>(uw) * uh, best_w = w, best_h = hi, best_heuristic = heuristic;
        }
    return pack_into(images, todo, best_w, best_h, used_w, used_h, best_heuristic);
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

// The sheet's texels in the page's format, rows top to bottom.
std::vector<unsigned char> texels(const std::vector<unsigned char>& sheet, int w, int h, PageFormat format) {
    std::vector<unsigned char> out(static_cast<size_t>(w) * h * lb::bytes_per_texel(format));
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const unsigned char* p = &sheet[i * 4];
            switch (format) {
                case PageFormat::Rgba: std::memcpy(&out[i * 4], p, 4); break;
                case PageFormat::LuminanceAlpha:
                    out[i * 2] = static_cast<unsigned char>((p[0] + p[1] + p[2] + 1) / 3);
                    out[i * 2 + 1] = p[3];
                    break;
                case PageFormat::Rgb565: {
                    // Ordered dithering: a threshold below one step of each channel.
                    const double t = (kBayer[y & 3][x & 3] + 0.5) / 16.0;
                    auto q = [&](int v, int levels) {
                        return std::min(levels, static_cast<int>(v * levels / 255.0 + t));
                    };
                    const unsigned v = static_cast<unsigned>(q(p[0], 31) << 11 | q(p[1], 63) << 5 | q(p[2], 31));
                    out[i * 2] = static_cast<unsigned char>(v & 0xff);  // little-endian, as GL reads shorts here
                    out[i * 2 + 1] = static_cast<unsigned char>(v >> 8);
                    break;
                }
            }
        }
    return out;
}

bool write_native_page(const std::string& path, int w, int h, PageFormat format,
                       const std::vector<unsigned char>& raw) {
    const lb::PageHeader header = lb::make_page_header(w, h, format, static_cast<uint32_t>(raw.size()));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(&header, sizeof header, 1, f) == 1 && std::fwrite(raw.data(), 1, raw.size(), f) == raw.size();
    return std::fclose(f) == 0 && ok;
}

std::vector<std::string> split_commas(const std::string& list) {
    std::vector<std::string> out;
    for (size_t at = 0; at <= list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        if (comma > at) out.push_back(list.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

// Pictures loaded together when one of them is drawn, and let go together.
struct Group {
    std::string name;
    int side = kLargestSide;            // the largest page side of the group
    std::vector<std::string> patterns;  // stems, or prefixes ending in '*'
    bool takes(const std::string& stem) const {
        return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& p) {
            return !p.empty() && p.back() == '*' ? stem.compare(0, p.size() - 1, p, 0, p.size() - 1) == 0 : stem == p;
        });
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string out_dir;
    std::set<std::string> first;
    std::vector<Group> groups;  // in the order given
    std::map<std::string, double> zooms;
    bool png = false;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--out" && has_value) {
            out_dir = argv[++i];
        } else if (arg == "--first" && has_value) {
            for (auto& name : split_commas(argv[++i])) first.insert(name);
        } else if (arg == "--group" && has_value) {
            // GROUP[:SIDE]=PATTERN,PATTERN...
            const std::string entry = argv[++i];
            const size_t eq = entry.find('=');
            if (eq == std::string::npos || eq == 0) return fail("--group takes GROUP[:SIDE]=PATTERN,..., got " + entry);
            Group g;
            g.name = entry.substr(0, eq);
            if (const size_t colon = g.name.find(':'); colon != std::string::npos) {
                g.side = std::atoi(g.name.c_str() + colon + 1);
                g.name.resize(colon);
            }
            if (g.name.empty() || g.name == "-" || g.name.find_first_of(" \t") != std::string::npos || g.side < 16 ||
                g.side > kLargestSide)
                return fail("--group needs a name and a side of 16 to " + std::to_string(kLargestSide) + ", got " +
                            entry);
            for (const Group& other : groups)
                if (other.name == g.name) return fail("two --group options name " + g.name);
            g.patterns = split_commas(entry.substr(eq + 1));
            if (g.patterns.empty()) return fail("--group " + g.name + " names no image");
            groups.push_back(std::move(g));
        } else if (arg == "--zoom" && has_value) {
            const std::string entry = argv[++i];
            const size_t eq = entry.find('=');
            const double z = eq == std::string::npos ? 0 : std::atof(entry.c_str() + eq + 1);
            if (!(z > 0)) return fail("--zoom takes NAME=FACTOR, got " + entry);
            zooms[entry.substr(0, eq)] = z;
        } else if (arg == "--png") {
            png = true;
        } else if (arg.rfind("--", 0) == 0) {
            return fail("unknown or incomplete option " + arg);
        } else {
            inputs.push_back(arg);
        }
    }
    if (out_dir.empty()) {
        std::fprintf(stderr,
                     "usage: atlas_pack --out DIR [--first NAME,...] [--group GROUP[:SIDE]=PATTERN,...]...\n"
                     "                  [--zoom NAME=FACTOR]... [--png] IMAGE.png...\n");
        return 2;
    }

    std::vector<Image> images;
    for (const auto& path : inputs) {
        Image img;
        if (!load(path, img)) return 1;
        if (img.name == "page") return fail("an image may not be called \"page\": " + path);
        for (const auto& other : images)
            if (other.name == img.name) return fail("two images are named " + img.name);
        if (auto z = zooms.find(img.name); z != zooms.end()) img.zoom = z->second;
        img.first = first.count(img.name) > 0;
        for (const Group& g : groups)
            if (!img.first && img.group.empty() && g.takes(img.name)) img.group = g.name;
        if (png) img.format = PageFormat::Rgba;  // the browser's decoder hands over RGBA
        images.push_back(std::move(img));
    }
    for (const auto& name : first)
        if (std::none_of(images.begin(), images.end(), [&](const Image& i) { return i.name == name; }))
            return fail("--first names " + name + ", which is not among the images");
    for (const Group& g : groups)
        if (std::none_of(images.begin(), images.end(), [&](const Image& i) { return i.group == g.name; }))
            return fail("--group " + g.name + " takes none of the images");
    Image white;
    white.name = "_white";
    white.w = white.h = kWhiteSide;
    white.rgba.assign(static_cast<size_t>(kWhiteSide) * kWhiteSide * 4, 255);
    images.push_back(std::move(white));  // placed once per page by pack_page

    struct Page {
        int w, h;
        PageFormat format;
        std::vector<size_t> members;
        int white_x, white_y;
        std::string group;
    };
    std::vector<Page> pages;
    // Page 0: the first frame's images. Then the pages that stay loaded, then each group's; within
    // each, one run of pages per format, larger images first.
    struct Run {
        std::vector<size_t> members;
        std::string group;
        int side = kLargestSide;
    };
    std::vector<Run> runs(1);
    std::vector<Group> kinds(1);  // the pages that stay loaded, then the groups
    kinds.insert(kinds.end(), groups.begin(), groups.end());
    for (const Group& kind : kinds)
        for (PageFormat f : {PageFormat::Rgba, PageFormat::LuminanceAlpha, PageFormat::Rgb565}) {
            Run run{{}, kind.name, kind.side};
            for (size_t i = 0; i + 1 < images.size(); ++i)
                if (!images[i].first && images[i].group == kind.name && images[i].format == f) run.members.push_back(i);
            runs.push_back(run);
        }
    for (size_t i = 0; i + 1 < images.size(); ++i)
        if (images[i].first) runs[0].members.push_back(i);
    for (size_t ri = 0; ri < runs.size(); ++ri) {
        std::vector<size_t> todo = runs[ri].members;
        std::sort(todo.begin(), todo.end(), [&](size_t a, size_t b) {
            return images[a].h != images[b].h ? images[a].h > images[b].h : images[a].name < images[b].name;
        });
        if (todo.empty() && ri != 0) continue;
        do {
            int used_w = 0, used_h = 0;
            std::vector<size_t> placed = pack_page(images, todo, runs[ri].side, used_w, used_h);
            if (placed.empty() && !todo.empty()) {
                const std::string where = runs[ri].group.empty() ? "a page" : "a page of group " + runs[ri].group;
                return fail(images[todo.front()].name + " does not fit in " + where);
            }
            PageFormat format = ri == 0 ? PageFormat::Rgba : images[todo.front()].format;
            for (size_t i : placed) images[i].page = static_cast<int>(pages.size());
            pages.push_back({used_w, used_h, format, placed, images.back().x, images.back().y, runs[ri].group});
            std::vector<size_t> rest;
            for (size_t i : todo)
                if (std::find(placed.begin(), placed.end(), i) == placed.end()) rest.push_back(i);
            todo = std::move(rest);
        } while (!todo.empty());
    }

    // Pages of an earlier run that this one will not write again would only mislead.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(out_dir, ec)) {
        const std::string file = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        if (file.rfind("page", 0) == 0 && (ext == ".lbp" || ext == ".png") &&
            file.find_first_not_of("0123456789", 4) == file.size() - ext.size())
            std::filesystem::remove(entry.path(), ec);
    }
    FILE* txt = std::fopen((out_dir + "/atlas.txt").c_str(), "w");
    if (!txt) return fail("cannot write " + out_dir + "/atlas.txt");
    size_t bytes = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        const Page& page = pages[p];
        std::vector<unsigned char> sheet(static_cast<size_t>(page.w) * page.h * 4, 0);
        for (size_t i : page.members) blit_extruded(images[i], sheet, page.w);
        Image& white_block = images.back();
        white_block.x = page.white_x, white_block.y = page.white_y;
        blit_extruded(white_block, sheet, page.w);
        const std::string file = "page" + std::to_string(p) + (png ? ".png" : ".lbp");
        const std::string path = out_dir + "/" + file;
        const bool ok =
            png ? stbi_write_png(path.c_str(), page.w, page.h, 4, sheet.data(), page.w * 4) != 0
                : write_native_page(path, page.w, page.h, page.format, texels(sheet, page.w, page.h, page.format));
        if (!ok) return fail("cannot write " + path);
        bytes += static_cast<size_t>(page.w) * page.h * lb::bytes_per_texel(page.format);
        std::fprintf(txt, "page %zu %s %d %d %s %d %d%s%s\n", p, file.c_str(), page.w, page.h,
                     lb::page_format_name(page.format), page.white_x, page.white_y, page.group.empty() ? "" : " ",
                     page.group.c_str());
    }
    images.pop_back();
    std::sort(images.begin(), images.end(), [](const Image& a, const Image& b) { return a.name < b.name; });
    for (const auto& img : images)
        std::fprintf(txt, "%s %d %d %d %d %d %d %d %d %d %g\n", img.name.c_str(), img.page, img.x, img.y, img.w, img.h,
                     img.source_w, img.source_h, img.left, img.top, img.zoom);
    const bool ok = std::fclose(txt) == 0;
    std::printf("atlas_pack: %zu images on %zu pages, %.1f MiB of texels\n", images.size(), pages.size(),
                static_cast<double>(bytes) / (1024.0 * 1024.0));
    return ok ? 0 : 1;
}
