// The glyph rasterising thread; see glyph_rasteriser.h.
#include "platform/gl/glyph_rasteriser.h"

#include "platform/gl/glyph_cache.h"

namespace lb {

// A single worker thread turns queued requests into bitmaps: ask() fills asked_, run() moves
// results to done_, and take() hands them over. mutex_ guards these queues, but rasterising runs
// outside it. thread_ is declared last, so what run() uses exists before it starts.
GlyphRasteriser::GlyphRasteriser(const FontSet& fonts) : fonts_(fonts), thread_([this] { run(); }) {}

GlyphRasteriser::~GlyphRasteriser() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    asked_cv_.notify_all();
    thread_.join();
}

void GlyphRasteriser::ask(GlyphRef g, int bucket_px) {
    {
        std::lock_guard lock(mutex_);
        if (!outstanding_.insert(glyph_key(g, bucket_px)).second) return;
        asked_.push_back({g, bucket_px, {}});
    }
    asked_cv_.notify_one();
}

std::vector<RasterisedGlyph> GlyphRasteriser::take() {
    std::vector<RasterisedGlyph> out;
    std::lock_guard lock(mutex_);
    out.swap(done_);
    // Until this erase, ask() ignores a repeat, even for a glyph already finished.
    for (const RasterisedGlyph& r : out) outstanding_.erase(glyph_key(r.glyph, r.bucket_px));
    return out;
}

void GlyphRasteriser::wait_idle() const {
    std::unique_lock lock(mutex_);
    done_cv_.wait(lock, [&] { return asked_.empty() && busy_ == 0; });
}

void GlyphRasteriser::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        asked_cv_.wait(lock, [&] { return stop_ || !asked_.empty(); });
        // Requests still queued at shutdown are dropped.
        if (stop_) return;
        RasterisedGlyph r = std::move(asked_.front());
        asked_.pop_front();
        // Raised before unlocking, or wait_idle() could see an empty queue while a glyph is still
        // in hand.
        ++busy_;
        lock.unlock();
        r.bitmap = fonts_.rasterise(r.glyph, static_cast<float>(r.bucket_px));
        lock.lock();
        --busy_;
        done_.push_back(std::move(r));
        if (asked_.empty()) done_cv_.notify_all();
    }
}

}  // namespace lb
