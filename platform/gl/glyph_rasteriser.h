// Glyphs rasterised on a thread of their own, so a screen that shows many new glyphs at once (a
// scene's first frame, the Korean shop) does not spend its frame in the rasteriser.
//
// A text that lacks only a few glyphs has them rasterised in the frame (the renderer allows a
// handful a frame). For more, the renderer asks for the glyphs and leaves the text out of the frame; the
// thread rasterises them in the order asked, and at the start of a later frame the renderer takes
// what is done and uploads it into the glyph cache (GL stays on the GL thread), so the text
// appears whole from the frame all its glyphs are there, never with some of them missing. Used
// where the renderer may have a thread and need not draw every frame whole (the window); tests,
// screenshots and the browser rasterise in the frame as before.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/gl/font_set.h"

namespace lb {

struct RasterisedGlyph {
    GlyphRef glyph;
    int bucket_px = 0;
    GlyphBitmap bitmap;
};

class GlyphRasteriser {
public:
    // `fonts` is read by the thread and must outlive this, unchanged.
    explicit GlyphRasteriser(const FontSet& fonts);
    GlyphRasteriser(const GlyphRasteriser&) = delete;
    GlyphRasteriser& operator=(const GlyphRasteriser&) = delete;
    ~GlyphRasteriser();

    // Queues a glyph unless it is already asked for and not yet taken.
    void ask(GlyphRef g, int bucket_px);
    // The glyphs rasterised since the last call, in the order asked.
    std::vector<RasterisedGlyph> take();
    // Blocks until nothing asked for is still being rasterised (what is done may wait to be
    // taken): benchmarks that run faster than real time, tests.
    void wait_idle() const;

private:
    void run();

    const FontSet& fonts_;
    mutable std::mutex mutex_;
    mutable std::condition_variable asked_cv_, done_cv_;
    std::deque<RasterisedGlyph> asked_;
    std::vector<RasterisedGlyph> done_;
    std::unordered_set<uint64_t> outstanding_;  // asked for and not yet taken
    int busy_ = 0;                              // glyphs the thread holds right now
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace lb
