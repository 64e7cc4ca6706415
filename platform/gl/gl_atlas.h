// The texture atlas made by the asset build (tools/atlas_pack.cpp): its pages as GL textures and
// where each image lies on them, looked up by name for every quad the renderer draws.
//
// atlas.txt lists the pages in loading order and the images. load() reads the index, checks
// that every page file is there and whole (so a broken install fails at once, naming the file),
// and uploads page 0, which holds only what the first frame shows. The other pages stream in:
// read on a thread of their own when the renderer may use one (desktop, headless), one page per
// poll() otherwise (the browser), and uploaded on the GL thread by poll(), which the renderer
// calls at the start of every frame. An image on a page that has not arrived yet is simply not
// drawn; the game never waits for art.
//
// Page texels are colours already multiplied by alpha, as the renderer's blending expects.
#pragma once
#include <GLES2/gl2.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/gl/atlas_page_format.h"
#include "platform/gl/mapped_file.h"

namespace lb {

struct AtlasImage {
    int page = 0;
    int x = 0, y = 0, w = 0, h = 0;  // the kept rectangle in its page, pixels, origin top-left
    int source_w = 0, source_h = 0;  // the picture it was cut from (transparent margins trimmed)
    int left = 0, top = 0;           // where the kept rectangle starts in that picture
    float zoom = 1;                  // the factor the picture was rasterised at
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    // The part of the drawn rectangle the kept pixels cover, as fractions of it.
    float fx0 = 0, fy0 = 0, fx1 = 1, fy1 = 1;
};

struct AtlasPage {
    std::string file;
    int w = 0, h = 0;
    PageFormat format = PageFormat::Rgba;
    int white_x = 0, white_y = 0;  // the page's opaque white block (4 x 4)
};

// Where pages are not files the atlas reads but pictures someone else decodes (the browser, off
// its main thread): asked once per page to fetch it, then, at every poll, to put the page into
// the given texture if it has arrived.
class PageFetcher {
public:
    enum class State { Waiting, Ready, Failed };
    virtual ~PageFetcher() = default;
    virtual void fetch(size_t page, const AtlasPage& info) = 0;
    // Ready once the page's texels are in `texture` (bound or not, as it likes); Failed with
    // `error` naming the file.
    virtual State take(size_t page, GLuint texture, std::string* error) = 0;
};

// Parses atlas.txt; false on a malformed line or a rectangle outside its page, with `error`
// naming the line.
bool parse_atlas_index(std::string_view text, std::vector<AtlasPage>& pages,
                       std::unordered_map<std::string, AtlasImage>& images, std::string* error);

class GlAtlas {
public:
    GlAtlas() = default;
    GlAtlas(const GlAtlas&) = delete;
    GlAtlas& operator=(const GlAtlas&) = delete;
    ~GlAtlas();

    // Loads `dir`/atlas.txt and page 0 (the GL context must be current) and starts streaming the
    // rest, on a thread when `thread` is true. With a `fetcher` (not owned, outliving the atlas)
    // every page, the first too, comes from it instead of from files.
    bool load(const std::string& dir, bool thread, PageFetcher* fetcher, std::string* error);
    void destroy();

    // Uploads the pages that have arrived (or, without a thread, reads and uploads the next one).
    void poll();
    // Blocks until every page is uploaded (screenshots, tests); false if one failed. With a
    // fetcher it cannot wait: it says whether all is there.
    bool finish_loading();
    bool complete() const { return uploaded_ == pages_.size(); }
    // Why a page could not be loaded after load() returned; empty while all is well.
    const std::string& error() const { return error_; }

    const AtlasImage* find(const std::string& name) const;
    bool page_ready(int page) const { return page >= 0 && size_t(page) < textures_.size() && textures_[size_t(page)]; }
    GLuint texture(int page) const { return page_ready(page) ? textures_[size_t(page)] : 0; }
    // The page a texture belongs to, or -1.
    int page_of(GLuint texture) const;
    // The white block of a page: plain coloured quads sample it without leaving the page's batch.
    const AtlasImage& white(int page) const { return whites_[size_t(page)]; }
    size_t page_count() const { return pages_.size(); }
    // Bytes of texture memory the uploaded pages hold.
    size_t texture_bytes() const;

private:
    // A page's texels in its format, rows top to bottom: a native page straight from its mapped
    // file, a PNG page decoded.
    struct Texels {
        MappedFile file;
        std::vector<unsigned char> decoded;
        const unsigned char* data() const { return file.data() ? file.data() + sizeof(PageHeader) : decoded.data(); }
    };
    struct Arrived {
        size_t page;
        Texels texels;
        std::string error;
    };
    bool read_page(size_t page, Texels& texels, std::string* error) const;
    void upload(size_t page, const Texels& texels);
    void stop_reader();

    std::string dir_;
    std::vector<AtlasPage> pages_;
    std::vector<AtlasImage> whites_;
    std::vector<GLuint> textures_;
    std::unordered_map<std::string, AtlasImage> images_;
    size_t uploaded_ = 0;
    size_t next_inline_ = 0;  // without a thread: the next page poll() reads
    bool threaded_ = false;
    PageFetcher* fetcher_ = nullptr;
    std::vector<GLuint> fetch_textures_;  // handed to the fetcher, not yet filled
    std::string error_;

    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable arrived_cv_;
    std::deque<Arrived> arrived_;
    std::atomic<bool> stop_{false};
};

}  // namespace lb
