// The texture atlas made by the asset build (tools/atlas_pack.cpp): its pages as GL textures and
// where each image lies on them, looked up by name for every quad the renderer draws.
//
// atlas.txt lists the pages in loading order and the images. load() reads the index, checks
// that every page file is there and whole (so a broken install fails at once, naming the file),
// and uploads page 0, which holds only what the first frame shows. The other pages without a
// group stream in and stay: read on a thread of their own when the renderer may use one
// (desktop, headless), one page per poll() otherwise (the browser), and uploaded on the GL
// thread by poll(), which the renderer calls at the start of every frame, about 1 MiB a frame (a
// large page in bands of rows over a few frames).
//
// A page of a group (one language's lettering, the shop's costumes) is loaded only once one of
// its pictures is asked for, and let go once none has been for kIdleFrames frames, so texture
// memory holds what the screens in use show. A picture asked for before its page is up either
// waits for it there and then (AtlasLoading::wait_for_pages: tests and headless pictures, where
// every frame must be whole) or has its page read on the streaming thread and is drawn from the
// frame the page is up; the renderer counts such pictures (RenderStats::waiting), and the window
// shows no frame that lacks one. When the scene changes, the group pages its first frame does not
// draw from go at once (let_go_unused). The browser's pages (from a fetcher) all stay.
//
// Page texels are colours already multiplied by alpha, as the renderer's blending expects.
#pragma once
#include <GLES2/gl2.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/gl/atlas_page_format.h"
#include "platform/gl/mapped_file.h"
#include "platform/gl/renderer.h"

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
    std::string group;             // empty: loaded at the start and kept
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

struct AtlasLoading {
    // Read the pages on a thread of their own (else one per poll()).
    bool thread = true;
    // A picture whose group page is not up: load the page at once (else ask the thread and skip it).
    bool wait_for_pages = true;
    // Pages someone else decodes (not owned, outliving the atlas): every page, the first too,
    // comes from it instead of from files, and every page stays.
    PageFetcher* fetcher = nullptr;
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

    // A group page nobody has drawn from for this many frames is let go.
    static constexpr long kIdleFrames = 180;

    // Loads `dir`/atlas.txt and page 0 (the GL context must be current) and starts streaming the
    // pages without a group.
    bool load(const std::string& dir, const AtlasLoading& how, std::string* error);
    void destroy();

    // The start of a frame: lets idle group pages go and uploads what has arrived, about 1 MiB
    // (without a thread, reads one page here).
    void poll();
    // Lets go at once of every group page not drawn from since the last poll: the end of a
    // new scene's first frame, so the old scene's art does not linger beside the new one's.
    void let_go_unused();
    // Blocks until every page without a group and every group page asked for is uploaded
    // (screenshots, tests); false if one failed. With a fetcher it cannot wait: it says whether
    // all is there.
    bool finish_loading();
    // Every page without a group is up.
    bool complete() const { return kept_up_ == kept_count_; }
    // Why a page could not be loaded after load() returned; empty while all is well.
    const std::string& error() const { return error_; }

    const AtlasImage* find(const std::string& name) const;
    // The texture to draw `img` from in this frame, or 0 while its page is not up (a group page
    // is then asked for, or loaded at once with wait_for_pages).
    GLuint texture_for(const AtlasImage& img);
    bool page_ready(int page) const { return page >= 0 && size_t(page) < textures_.size() && textures_[size_t(page)]; }
    GLuint texture(int page) const { return page_ready(page) ? textures_[size_t(page)] : 0; }
    // The page a texture belongs to, or -1.
    int page_of(GLuint texture) const;
    // The white block of a page: plain coloured quads sample it without leaving the page's batch.
    const AtlasImage& white(int page) const { return whites_[size_t(page)]; }
    size_t page_count() const { return pages_.size(); }
    // The uploaded pages, each with the bytes of texture memory it holds.
    std::vector<TextureUse> textures() const;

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
    enum class PageState : uint8_t { Absent, Asked, Up };
    bool read_page(size_t page, Texels& texels, std::string* error) const;
    void upload(size_t page, const Texels& texels);
    void mark_up(size_t page, GLuint texture);
    // Uploads the next rows of the page being uploaded, about `budget` bytes (one row at least),
    // and puts the page up with its last row; the bytes uploaded.
    size_t upload_rows(size_t budget);
    bool take_one_arrived();
    void unload(size_t page);
    void ask(size_t page);    // queues a page for reading
    void read_asked_pages();  // the streaming thread
    void poll_fetcher();
    void stop_reader();

    std::string dir_;
    std::vector<AtlasPage> pages_;
    std::vector<AtlasImage> whites_;
    std::vector<GLuint> textures_;
    std::vector<PageState> state_;  // GL thread only
    std::vector<long> last_used_;   // the frame a page was last drawn from
    std::unordered_map<std::string, AtlasImage> images_;
    size_t kept_count_ = 0, kept_up_ = 0;  // pages without a group: all of them, those up
    long frame_ = 0;
    AtlasLoading how_;
    std::vector<GLuint> fetch_textures_;  // handed to the fetcher, not yet filled
    std::optional<Arrived> uploading_;    // the page going up, band by band (still Asked)
    GLuint uploading_texture_ = 0;
    int uploading_row_ = 0;
    std::string error_;

    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable asked_cv_, arrived_cv_;
    std::deque<size_t> asked_;  // pages to read, in order
    std::deque<Arrived> arrived_;
    std::atomic<bool> stop_{false};
};

}  // namespace lb
