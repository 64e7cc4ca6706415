// Loading the atlas; see gl_atlas.h.
#include "platform/gl/gl_atlas.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "stb_image.h"

namespace lb {

namespace {

constexpr size_t kMaxQueuedPages = 2;  // pages read ahead of the uploads, at most (their files are resident)
// Texels uploaded in one poll: enough for a screen's small pages to come in a frame or two, little
// enough that no frame spends long on it (a large page goes up in bands of rows over a few
// frames; whole, the play scene's 4.6 MiB page cost its first frame 6 ms).
constexpr size_t kUploadBytesPerPoll = size_t(1) << 20;
// Side in texels of the white block each page carries. The index check makes sure it fits on the
// page, and load takes the sampling rectangle from it.
constexpr int kWhiteSide = 4;

bool ends_with(const std::string& s, std::string_view tail) {
    // The length test comes first, as the subtraction would wrap round for a name shorter than the
    // tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Widened before multiplying, so a large page cannot overflow int. A 1024x1024 Rgba page gives
// 4,194,304 bytes.
size_t page_bytes(const AtlasPage& p) { return size_t(p.w) * size_t(p.h) * size_t(bytes_per_texel(p.format)); }

// Checks a mapped native page against its index line; empty when it matches.
std::string check_native_page(const std::string& path, const AtlasPage& page, const MappedFile& f) {
    PageHeader header{};
    if (f.size() < sizeof header) return path + " is not an atlas page";
    // Copied out rather than read in place, so the mapped bytes need no particular alignment. The
    // size test above guarantees that a whole header is there.
    std::memcpy(&header, f.data(), sizeof header);
    if (std::memcmp(header.magic, kPageMagic, 4) != 0) return path + " is not an atlas page";
    // The uploads take their dimensions from the index, not from this header. A mismatch let
    // through would have GL read the rows wrongly or run past the end of the texels.
    if (header.w != page.w || header.h != page.h || header.format != uint8_t(page.format) ||
        header.raw_bytes != page_bytes(page))
        return path + " does not match atlas.txt (rebuild lb_assets)";
    // The length must match exactly, so a file with bytes after its texels is refused as well.
    if (f.size() != sizeof header + page_bytes(page)) return path + " is cut short";
    return {};
}

// The blank-separated fields of one line of atlas.txt (no streams: the browser build would carry
// all of iostream's locale machinery for them).
class Fields {
public:
    // Only a view is kept: the line must outlive this object and stay unchanged while fields are
    // taken from it.
    explicit Fields(std::string_view line) : rest_(line) {}
    bool word(std::string_view& out) {
        const size_t start = rest_.find_first_not_of(kBlank);
        if (start == std::string_view::npos) return false;
        // The last word has no blank after it, so the search gives npos and min turns that into
        // the end of the line. From "  page 0" this takes start 2 and end 6, leaving " 0".
        const size_t end = std::min(rest_.find_first_of(kBlank, start), rest_.size());
        out = rest_.substr(start, end - start);
        rest_.remove_prefix(end);
        return true;
    }
    bool word(std::string& out) {
        std::string_view w;
        if (!word(w)) return false;
        out = std::string(w);
        return true;
    }
    // A whole field that is a number of T's kind.
    template <class T>
    bool number(T& out) {
        std::string_view w;
        if (!word(w)) return false;
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
        // Both tests are needed: for "12x" from_chars succeeds with 12 but stops at the x, so the
        // field is refused.
        return ec == std::errc() && end == w.data() + w.size();
    }
    template <class... T>
    bool numbers(T&... out) {
        // The fold runs from left to right and stops at the first failure, so the arguments must
        // be given in the order of the fields on the line.
        return (number(out) && ...);
    }
    // Uses up a word if one is left, so it belongs after the last field has been read.
    bool at_end() {
        std::string_view w;
        return !word(w);
    }

private:
    static constexpr std::string_view kBlank = " \t\r\v\f";
    std::string_view rest_;
};

}  // namespace

// Expects empty containers, since a page's index must equal its place in the vector. On failure
// they keep what was read before the bad line.
bool parse_atlas_index(std::string_view text, std::vector<AtlasPage>& pages,
                       std::unordered_map<std::string, AtlasImage>& images, std::string* error) {
    std::string line;
    int number = 0;
    auto bad = [&](const std::string& what) {
        *error = "atlas.txt line " + std::to_string(number) + " " + what + ": " + line;
        return false;
    };
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        line = std::string(text.substr(0, newline));
        // A last line without a newline is still read: substr takes the rest, and the text is then
        // emptied, which ends the loop.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Fields fields(line);
        std::string first;
        fields.word(first);
        // The first word decides the kind of line, so a picture called "page" cannot be listed.
        if (first == "page") {
            size_t index = 0;
            std::string format;
            AtlasPage p;
            // The group is optional: if no word is left it stays empty, and if there is one,
            // nothing may follow it.
            if (!fields.number(index) || !fields.word(p.file) || !fields.numbers(p.w, p.h) || !fields.word(format) ||
                !fields.numbers(p.white_x, p.white_y) || (fields.word(p.group) && !fields.at_end()) ||
                !parse_page_format(format, p.format))
                return bad("is not \"page INDEX FILE W H FORMAT WHITE_X WHITE_Y [GROUP]\"");
            if (index != pages.size()) return bad("lists the pages out of order");
            // load puts page 0 up itself and the unloading loops start at 1, so a group on it
            // would have no effect.
            if (index == 0 && !p.group.empty()) return bad("puts the first page in a group");
            // The file name is joined to the atlas folder, hence no slash and no leading dot. On a
            // page 64 wide the white block may start at 60 at the latest, as 60 + 4 reaches the
            // edge.
            if (p.w <= 0 || p.h <= 0 || p.white_x < 0 || p.white_y < 0 || p.white_x + kWhiteSide > p.w ||
                p.white_y + kWhiteSide > p.h || p.file.empty() || p.file[0] == '.' ||
                p.file.find('/') != std::string::npos)
                return bad("has a page size, white block or file name that cannot be");
            pages.push_back(p);
            continue;
        }
        AtlasImage img;
        if (!fields.numbers(img.page, img.x, img.y, img.w, img.h, img.source_w, img.source_h, img.left, img.top,
                            img.zoom) ||
            !fields.at_end())
            return bad("is not \"NAME PAGE X Y W H SOURCE_W SOURCE_H LEFT TOP ZOOM\"");
        if (img.page < 0 || size_t(img.page) >= pages.size()) return bad("names a page not listed before it");
        const AtlasPage& p = pages[size_t(img.page)];
        // Written as !(zoom > 0) so that a NaN, which from_chars accepts, is refused along with
        // zero and negative values.
        if (img.x < 0 || img.y < 0 || img.w <= 0 || img.h <= 0 || img.x + img.w > p.w || img.y + img.h > p.h ||
            img.left < 0 || img.top < 0 || img.left + img.w > img.source_w || img.top + img.h > img.source_h ||
            !(img.zoom > 0))
            return bad("has a rectangle outside its page or its picture");
        // Texture coordinates are fractions of the page: x 32 and w 64 on a page 256 wide give
        // 0.125 to 0.375.
        img.u0 = float(img.x) / float(p.w);
        img.v0 = float(img.y) / float(p.h);
        img.u1 = float(img.x + img.w) / float(p.w);
        img.v1 = float(img.y + img.h) / float(p.h);
        // These place the stored rectangle inside the full picture, whose margins may have been
        // cut off. With source_w 100, left 10 and w 80 it covers 0.1 to 0.9 of the width.
        img.fx0 = float(img.left) / float(img.source_w);
        img.fy0 = float(img.top) / float(img.source_h);
        img.fx1 = float(img.left + img.w) / float(img.source_w);
        img.fy1 = float(img.top + img.h) / float(img.source_h);
        // A name listed twice keeps its last line.
        images[first] = img;
    }
    if (pages.empty()) {
        *error = "atlas.txt lists no page";
        return false;
    }
    return true;
}

GlAtlas::~GlAtlas() { destroy(); }

// Checks the listed pages before any texture is made, so a bad file fails here and not in the
// middle of a game. Pages that come from a fetcher have only their size checked. After a failure
// in these checks textures_ is still empty, and poll then does nothing.
bool GlAtlas::load(const std::string& dir, const AtlasLoading& how, std::string* error) {
    destroy();
    dir_ = dir;
    how_ = how;
    const std::string txt = dir + "/atlas.txt";
    MappedFile index;
    std::string why;
    if (!index.open(txt, &why)) {
        *error = "cannot read " + txt + "; was lb_assets built?";
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(index.data()), index.size());
    if (!parse_atlas_index(text, pages_, images_, error)) return false;

    GLint max_side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_side);
    for (const AtlasPage& p : pages_) {
        if (how_.fetcher) {
            if (p.w > max_side || p.h > max_side) {
                *error = p.file + " is larger than this GL's textures (" + std::to_string(max_side) + ")";
                return false;
            }
            continue;  // not files of ours: the fetcher says what arrives
        }
        const std::string path = dir + "/" + p.file;
        if (p.w > max_side || p.h > max_side) {
            *error = path + " is " + std::to_string(p.w) + "x" + std::to_string(p.h) +
                     ", larger than this GL's textures (" + std::to_string(max_side) + ")";
            return false;
        }
        if (ends_with(p.file, ".png")) {
            int w = 0, h = 0, n = 0;
            // Reads only the picture's header, not its pixels. The format must be Rgba because
            // read_page decodes a PNG to four channels.
            if (!stbi_info(path.c_str(), &w, &h, &n)) {
                *error = "cannot read the atlas page " + path;
                return false;
            }
            if (w != p.w || h != p.h || p.format != PageFormat::Rgba) {
                *error = path + " does not match atlas.txt (rebuild lb_assets)";
                return false;
            }
            continue;
        }
        MappedFile f;
        if (!f.open(path, error)) {
            *error = "cannot read the atlas page " + path + "; was lb_assets built?";
            return false;
        }
        if (std::string wrong = check_native_page(path, p, f); !wrong.empty()) {
            *error = wrong;
            return false;
        }
    }
    textures_.assign(pages_.size(), 0);
    whites_.clear();
    for (const AtlasPage& p : pages_) {
        // Sample the middle of the white block only, far from any neighbour.
        AtlasImage w;
        // The half texel moves the edges to texel centres, so linear filtering blends nothing from
        // outside the block. With white_x 8 on a page 64 wide the range is 8.5/64 to 11.5/64.
        w.u0 = (float(p.white_x) + 0.5f) / float(p.w);
        w.v0 = (float(p.white_y) + 0.5f) / float(p.h);
        w.u1 = (float(p.white_x + kWhiteSide) - 0.5f) / float(p.w);
        w.v1 = (float(p.white_y + kWhiteSide) - 0.5f) / float(p.h);
        whites_.push_back(w);
    }

    state_.assign(pages_.size(), PageState::Absent);
    last_used_.assign(pages_.size(), 0);
    if (how_.fetcher)
        for (AtlasPage& p : pages_) p.group.clear();  // the browser's pages all stay
    // Counted after the groups are cleared, so with a fetcher it covers all the pages. mark_up and
    // poll_fetcher raise kept_up_ towards it.
    kept_count_ =
        size_t(std::count_if(pages_.begin(), pages_.end(), [](const AtlasPage& p) { return p.group.empty(); }));

    if (how_.fetcher) {
        fetch_textures_.assign(pages_.size(), 0);
        for (size_t i = 0; i < pages_.size(); ++i) how_.fetcher->fetch(i, pages_[i]);
        return true;
    }
    {
        Texels texels;
        // The first page is read and uploaded on the spot, so its texture exists when load
        // returns. The other ungrouped pages are queued below, and grouped ones wait until
        // something is drawn from them.
        if (!read_page(0, texels, error)) return false;
        upload(0, texels);
    }
    for (size_t i = 1; i < pages_.size(); ++i)
        if (pages_[i].group.empty()) ask(i);
    if (how_.thread) {
        // An earlier stop_reader leaves this true, and a new thread would then return at once.
        stop_ = false;
        reader_ = std::thread([this] { read_asked_pages(); });
    }
    return true;
}

void GlAtlas::ask(size_t page) {
    // The state belongs to the thread that draws, and the reader does not touch it, so it needs no
    // lock. Marking the page as asked also keeps texture_for from queuing it again in the next
    // frame.
    state_[page] = PageState::Asked;
    std::lock_guard lock(mutex_);
    asked_.push_back(page);
    asked_cv_.notify_all();
}

void GlAtlas::read_asked_pages() {
    while (true) {
        size_t page = 0;
        {
            std::unique_lock lock(mutex_);
            // Waits for both a request and room: with two pages read and not yet taken, the reader
            // pauses until take_one_arrived removes one and wakes it.
            asked_cv_.wait(lock, [&] { return stop_ || (!asked_.empty() && arrived_.size() < kMaxQueuedPages); });
            if (stop_) return;
            page = asked_.front();
            asked_.pop_front();
        }
        Arrived a{page, {}, {}};
        // Read without holding the lock, so asking for a page or taking one does not wait for the
        // disk. A failure travels with the page, and error_ is left to the drawing thread.
        read_page(page, a.texels, &a.error);
        std::lock_guard lock(mutex_);
        if (stop_) return;
        arrived_.push_back(std::move(a));
        arrived_cv_.notify_all();
    }
}

// Runs on the reader thread too, so it may use only pages_ and dir_, which stay unchanged while
// that thread runs.
bool GlAtlas::read_page(size_t page, Texels& texels, std::string* error) const {
    const AtlasPage& p = pages_[page];
    const std::string path = dir_ + "/" + p.file;
    if (ends_with(p.file, ".png")) {
        int w = 0, h = 0, n = 0;
        // The final 4 asks for RGBA whatever the file holds; n only receives the file's own
        // channel count. The size is checked again because the file may have changed since load.
        unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!pixels || w != p.w || h != p.h) {
            if (pixels) stbi_image_free(pixels);
            *error = "cannot read the atlas page " + path;
            return false;
        }
        texels.decoded.assign(pixels, pixels + page_bytes(p));
        stbi_image_free(pixels);
        return true;
    }
    std::string why;
    if (!texels.file.open(path, &why)) {
        *error = "cannot read the atlas page " + path + " (it went missing while the game ran)";
        return false;
    }
    if (std::string wrong = check_native_page(path, p, texels.file); !wrong.empty()) {
        texels.file.close();
        *error = wrong;
        return false;
    }
    // Asks for the file's bytes ahead of the upload, so that the drawing thread need not wait for
    // them when it hands them to GL.
    texels.file.prefetch();
    return true;
}

namespace {

struct GlPixelFormat {
    GLenum format, type;
};

GlPixelFormat gl_pixel_format(PageFormat f) {
    switch (f) {
        case PageFormat::Rgba: return {GL_RGBA, GL_UNSIGNED_BYTE};
        case PageFormat::LuminanceAlpha: return {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
        case PageFormat::Rgb565: return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    }
    return {GL_RGBA, GL_UNSIGNED_BYTE};
}

size_t row_bytes(const AtlasPage& p) { return size_t(p.w) * size_t(bytes_per_texel(p.format)); }

// A texture for the page, filled with `texels` (or left undefined when null), left unbound.
GLuint make_page_texture(const AtlasPage& p, const unsigned char* texels) {
    GLint previous = 0;
    // The caller's texture binding is put back at the end, so loading a page between draws does
    // not change what the next draw uses.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // There are no mipmaps, and GL's default minifying filter needs them: without this line the
    // texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows of 2-byte texels need not be a multiple of four bytes: at width 3 a row is 6 bytes, and
    // GL's default alignment of 4 would step 8. Two divides the row size of each format.
    // Afterwards the setting is left at 1.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    const GlPixelFormat f = gl_pixel_format(p.format);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(f.format), p.w, p.h, 0, f.format, f.type, texels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return tex;
}

}  // namespace

void GlAtlas::upload(size_t page, const Texels& texels) {
    mark_up(page, make_page_texture(pages_[page], texels.data()));
}

void GlAtlas::mark_up(size_t page, GLuint texture) {
    textures_[page] = texture;
    state_[page] = PageState::Up;
    // Stamped with the current frame, so a page that took long to arrive is not idle the moment it
    // is up.
    last_used_[page] = frame_;
    if (pages_[page].group.empty()) ++kept_up_;
}

// Sends the next band of rows of the current page and returns its size in bytes, which poll takes
// off its budget for the frame.
size_t GlAtlas::upload_rows(size_t budget) {
    const size_t page = uploading_->page;
    const AtlasPage& p = pages_[page];
    const size_t row = row_bytes(p);
    // At least one row goes up even when the budget is smaller than a row, so progress is certain.
    // For Rgba at width 1024 a row is 4096 bytes, so 1 MiB carries 256 rows and a page 1024 high
    // takes four such bands.
    const int rows = int(std::clamp<size_t>(budget / row, 1, size_t(p.h - uploading_row_)));
    if (!uploading_texture_) uploading_texture_ = make_page_texture(p, nullptr);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, uploading_texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    const GlPixelFormat f = gl_pixel_format(p.format);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, uploading_row_, p.w, rows, f.format, f.type,
                    uploading_->texels.data() + size_t(uploading_row_) * row);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    uploading_row_ += rows;
    // The texture is entered in textures_ only when its last row is in, so a half-filled page is
    // not handed out for drawing. Resetting uploading_ then lets go of the texels.
    if (uploading_row_ == p.h) {
        mark_up(page, uploading_texture_);
        uploading_.reset();
        uploading_texture_ = 0;
        uploading_row_ = 0;
    }
    return size_t(rows) * row;
}

void GlAtlas::unload(size_t page) {
    glDeleteTextures(1, &textures_[page]);
    textures_[page] = 0;
    // Back to Absent, so the next texture_for on this page asks for it again.
    state_[page] = PageState::Absent;
}

// Returns 0 while the page has no texture yet. Using a page stamps it first, which is what keeps a
// grouped page from being unloaded by poll.
GLuint GlAtlas::texture_for(const AtlasImage& img) {
    const size_t page = size_t(img.page);
    last_used_[page] = frame_;
    if (state_[page] == PageState::Up) return textures_[page];
    if (pages_[page].group.empty() || !error_.empty()) return 0;  // streaming in, or broken
    // In this mode the page is read and uploaded within the call, at the cost of a longer frame.
    // If the read fails, error_ is set and the value returned is still 0.
    if (how_.wait_for_pages && state_[page] == PageState::Absent) {
        Texels texels;
        if (read_page(page, texels, &error_)) upload(page, texels);
        return textures_[page];
    }
    if (state_[page] == PageState::Absent) ask(page);
    return 0;
}

void GlAtlas::poll() {
    // Advances the clock that last_used_ is measured against, so poll should run once a frame.
    // After an error it still counts frames, but streams nothing more.
    ++frame_;
    if (!error_.empty() || textures_.empty()) return;
    if (how_.fetcher) {
        poll_fetcher();
        return;
    }
    for (size_t i = 1; i < pages_.size(); ++i)
        if (state_[i] == PageState::Up && !pages_[i].group.empty() && frame_ - last_used_[i] > kIdleFrames) unload(i);
    // Without a thread the reading is done here too: one page read a frame.
    bool read_one = false;
    // Goes on to the next page while budget is left, so several small pages can finish in one
    // call. Without a thread it stops after one read, because reading holds up the frame.
    for (size_t uploaded = 0; uploaded < kUploadBytesPerPoll;) {
        if (!uploading_) {
            if (read_one && !how_.thread) break;
            if (!take_one_arrived()) break;
            read_one = true;
        }
        uploaded += upload_rows(kUploadBytesPerPoll - uploaded);
    }
}

// Drops grouped pages not drawn from since the last poll. Call it after a frame has been drawn:
// straight after poll each of them would look unused.
void GlAtlas::let_go_unused() {
    if (how_.fetcher) return;
    for (size_t i = 1; i < pages_.size(); ++i)
        if (state_[i] == PageState::Up && !pages_[i].group.empty() && last_used_[i] < frame_) unload(i);
}

// One page read (by the thread, or here without one) becomes the page being uploaded; false
// when none was waiting or it failed.
bool GlAtlas::take_one_arrived() {
    Arrived a{0, {}, {}};
    if (how_.thread) {
        // The lock covers only the move out of the queue. The wake-up tells the reader that there
        // is room for another page.
        std::lock_guard lock(mutex_);
        if (arrived_.empty()) return false;
        a = std::move(arrived_.front());
        arrived_.pop_front();
        asked_cv_.notify_all();
    } else {
        {
            std::lock_guard lock(mutex_);
            if (asked_.empty()) return false;
            a.page = asked_.front();
            asked_.pop_front();
        }
        read_page(a.page, a.texels, &a.error);
    }
    if (!a.error.empty()) {
        // The first failed page sets the error for the whole atlas, which stops the streaming in
        // poll and ends the wait in finish_loading.
        error_ = a.error;
        return false;
    }
    uploading_ = std::move(a);
    return true;
}

void GlAtlas::poll_fetcher() {
    for (size_t i = 0; i < pages_.size() && error_.empty(); ++i) {
        if (textures_[i]) continue;
        // The texture is made once and offered to the fetcher again on each poll until its page is
        // ready.
        GLuint& tex = fetch_textures_[i];
        if (!tex) {
            glGenTextures(1, &tex);
            GLint previous = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
            glBindTexture(GL_TEXTURE_2D, tex);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        }
        switch (how_.fetcher->take(i, tex, &error_)) {
            case PageFetcher::State::Waiting: break;
            case PageFetcher::State::Ready:
                textures_[i] = tex;
                // Ownership has moved to textures_; left here as well, destroy would delete the
                // same texture twice.
                tex = 0;
                state_[i] = PageState::Up;
                ++kept_up_;
                break;
            case PageFetcher::State::Failed:
                // Used only when the fetcher gave no reason of its own, so that the failure still
                // ends the loading.
                if (error_.empty()) error_ = "cannot load the atlas page " + pages_[i].file;
                break;
        }
    }
}

// Blocks until the pages asked for are up or one has failed. With a fetcher it does not wait: it
// polls once and tells whether all is there, so the caller has to come back.
bool GlAtlas::finish_loading() {
    if (how_.fetcher) {
        poll_fetcher();
        return complete() && error_.empty();
    }
    auto asked_left = [&] {
        // A page stays Asked from the request until its last row is up, so this also covers one
        // the reader is working on, which is in neither queue.
        return std::any_of(state_.begin(), state_.end(), [](PageState s) { return s == PageState::Asked; });
    };
    while (error_.empty() && (uploading_ || asked_left())) {
        if (uploading_) {
            // An unlimited budget is clamped to the rows that are left, so the rest of the page
            // goes up in one call.
            upload_rows(std::numeric_limits<size_t>::max());
            continue;
        }
        if (take_one_arrived()) continue;
        if (how_.thread && error_.empty()) {
            std::unique_lock lock(mutex_);
            // The condition is tested under the lock before sleeping, so a page that arrived just
            // after the failed take is not missed. A failed read is queued as well and ends the
            // wait too.
            arrived_cv_.wait(lock, [&] { return !arrived_.empty(); });
        }
    }
    return error_.empty();
}

void GlAtlas::stop_reader() {
    if (!reader_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // The reader may be asleep on this condition and has to be woken to see stop_. The lock
        // must be released before join, or the reader could not take it to leave its wait.
        asked_cv_.notify_all();
    }
    reader_.join();
    arrived_.clear();
}

void GlAtlas::destroy() {
    // Comes first because the reader uses pages_ and dir_. Once it has been joined, the queues can
    // be cleared without the lock.
    stop_reader();
    // A page caught half way has its texture here and not yet in textures_, so it needs its own
    // delete.
    if (uploading_texture_) glDeleteTextures(1, &uploading_texture_);
    uploading_texture_ = 0;
    uploading_.reset();
    uploading_row_ = 0;
    for (GLuint t : textures_)
        if (t) glDeleteTextures(1, &t);
    for (GLuint t : fetch_textures_)
        if (t) glDeleteTextures(1, &t);
    textures_.clear();
    fetch_textures_.clear();
    state_.clear();
    last_used_.clear();
    asked_.clear();
    arrived_.clear();
    how_ = {};
    pages_.clear();
    whites_.clear();
    images_.clear();
    kept_count_ = kept_up_ = 0;
    frame_ = 0;
    error_.clear();
}

// The pointer leads into images_ and is good until the next load or destroy clears the map.
const AtlasImage* GlAtlas::find(const std::string& name) const {
    auto it = images_.find(name);
    return it == images_.end() ? nullptr : &it->second;
}

int GlAtlas::page_of(GLuint texture) const {
    // Pages that are not up hold 0 in textures_, so without this test a search for 0 would return
    // the first of them.
    if (texture == 0) return -1;
    for (size_t i = 0; i < textures_.size(); ++i)
        if (textures_[i] == texture) return int(i);
    return -1;
}

std::vector<TextureUse> GlAtlas::textures() const {
    std::vector<TextureUse> out;
    for (size_t i = 0; i < pages_.size(); ++i) {
        // Only finished pages are listed; a texture still being filled is left out.
        if (!textures_[i]) continue;
        const AtlasPage& p = pages_[i];
        std::string what = "atlas " + p.file;
        if (!p.group.empty()) what += " (" + p.group + ")";
        out.push_back({std::move(what), p.w, p.h, page_format_name(p.format), page_bytes(p)});
    }
    return out;
}

}  // namespace lb
