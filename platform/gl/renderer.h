// The one renderer of every shell, over the OpenGL ES 2.0 / WebGL 1 subset.
//
// A shell creates a GL context (SDL2 window, EGL surfaceless, WebGL canvas), makes it current and
// then owns one Renderer. draw() paints a DrawList into the current framebuffer in batched
// quads from the texture atlas and the glyph cache; read_pixels() reads it back (screenshots,
// the colour picker). Render targets are framebuffer objects of their own size.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw_list.h"

namespace lb {

struct RgbaImage {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;  // w * h * 4, rows top to bottom
};

// What the last draw() cost: a batch is one GL draw call (a new one starts only when the
// texture or the clip rectangle changes, or a Clear command intervenes).
struct RenderStats {
    int batches = 0;
    int quads = 0;
    int glyphs = 0;  // of the quads, those of text
    // Pictures left out because their page of art is not up yet, and texts left out because
    // their new glyphs are still being rasterised (RendererDesc::wait_for_pages false).
    int waiting = 0;
    int texts_waiting = 0;  // of those, the texts
};

// One live texture: what it holds, its size and format, the bytes its texels take.
struct TextureUse {
    std::string what;  // "atlas page3.lbp (costume)", "glyphs", "target 2"
    int w = 0, h = 0;
    std::string format;  // "rgba", "la", "rgb565", "alpha"
    size_t bytes = 0;
};

class PageFetcher;  // platform/gl/gl_atlas.h

struct RendererDesc {
    // Read the atlas pages after the first on a thread of their own (not in the browser).
    bool stream_on_thread = true;
    // Pages decoded by someone else (the browser): not owned, outlives the renderer.
    PageFetcher* fetcher = nullptr;
    // A picture on a page loaded on demand (a group of the atlas) that is not up yet: true, the
    // frame waits while its page is loaded, so every frame is whole (headless, tests); false,
    // the page streams in and the picture is drawn from the frame it is up, counted meanwhile in
    // RenderStats::waiting (the window, which holds such frames back). Likewise text: true, new
    // glyphs are rasterised in the frame that shows them; false (with stream_on_thread and
    // glyphs_on_thread), on a thread of their own, and the text is drawn from the frame all its
    // glyphs are there.
    bool wait_for_pages = true;
    // False keeps rasterising in the frame even where it could be on a thread (a benchmark's
    // comparison).
    bool glyphs_on_thread = true;
    // The fonts come later (the browser fetches them after the first frame): create() loads
    // none, the shell hands them over with add_fonts(), and text is not drawn until then.
    bool fonts_later = false;
};

class Renderer {
public:
    // `asset_dir` holds atlas.txt, its pages and the fonts (see cmake/assets.cmake). Only the
    // first page (what the first frame shows) is loaded before this returns; the others stream
    // in while the game runs, and an image whose page has not arrived is not drawn yet.
    static std::unique_ptr<Renderer> create(const std::string& asset_dir, std::string* error, RendererDesc desc = {});
    virtual ~Renderer() = default;

    // Paints into the bound framebuffer (the default one unless a target is bound). On the
    // screen the list's size is taken as the framebuffer's (GL cannot tell it); in a target the
    // list covers the target's top-left corner.
    virtual void draw(const DrawList& list) = 0;
    // All of draw()'s own work (layout, batching, vertex building) without a single GL call:
    // what our code costs apart from the driver's (benchmarks). Glyphs the cache has not seen
    // are still uploaded.
    virtual void batch_only(const DrawList& list) = 0;
    // Reads the bound framebuffer; rows top to bottom, colours as blended (premultiplied by
    // alpha, which is 1 wherever an opaque background was drawn); outside the framebuffer 0.
    virtual RgbaImage read_pixels(int x, int y, int w, int h) = 0;

    // Off-screen targets: bind one, draw, read back, bind 0 for the screen again.
    // create_target returns a positive id, or 0 if the GL could not make the target.
    virtual int create_target(int w, int h) = 0;
    virtual void bind_target(int target) = 0;
    virtual void destroy_target(int target) = 0;

    // Size in pixels of an atlas image, or {0,0} if there is none of that name.
    virtual Vec2 image_size(const std::string& name) const = 0;

    virtual RenderStats last_frame_stats() const = 0;

    // Waits until every page of art is loaded and every glyph asked for is rasterised (a
    // screenshot, a test); false if a page failed.
    virtual bool finish_loading() = 0;
    // Waits until every glyph asked for is rasterised, for the next frame to upload (benchmarks
    // that run faster than real time); at once where glyphs are rasterised in the frame.
    virtual void finish_glyphs() = 0;
    virtual bool art_complete() const = 0;
    // The first page (what the first frame shows) is there.
    virtual bool first_art_ready() const = 0;
    // Loads the fonts from `dir` (a renderer made with fonts_later); false with `error` set if
    // no text face is there, and text stays undrawn.
    virtual bool add_fonts(const std::string& dir, std::string* error) = 0;
    virtual bool fonts_ready() const = 0;
    // A page of art that could not be loaded after create(), naming its file; empty if none.
    virtual const std::string& load_error() const = 0;
    // Texture memory held: atlas pages, glyph cache and render targets.
    virtual size_t texture_bytes() const = 0;
    // The same, texture by texture.
    virtual std::vector<TextureUse> textures() const = 0;
};

bool write_png(const std::string& path, const RgbaImage& image);

}  // namespace lb
