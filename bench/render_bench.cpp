// The renderer alone on the headless EGL context: one busy frame of 100 sprites from the atlas
// and 20 texts (Korean and English, a few sizes) at phone resolution.
//   Batching: our own work in draw() (text layout, batching, vertices) without any GL call.
//   Submit:   draw() with its GL calls, so the driver's CPU side is included; the software
//             rasteriser's pixel work is waited for outside the timing. Submit - Batching is
//             what the driver costs us.
//   Frame:    draw() and waiting for the pixels, so Mesa's rasterising is included.
// And the price of text the glyph cache has not seen: ten new Hangul syllables per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/draw_list.h"
#include "platform/gl/renderer.h"
#include "platform/headless/egl_context.h"

namespace {

constexpr int kW = 1080, kH = 1920;

std::string asset_dir() {
    if (const char* dir = std::getenv("LB_ASSET_DIR"); dir && *dir) return dir;
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets").string();
}

lb::DrawList busy_frame() {
    const lb::Rect all{0, 0, kW, kH};
    const char* images[] = {"box", "coin", "pack", "fever_box", "tyre", "particle_star", "icon_coin", ""};
    const char* texts[] = {"상자를 터치하세요", "Tap the box!", "BEST 12345", "점수 678", "FEVER x2"};
    lb::DrawList l;
    l.screen_w = kW;
    l.screen_h = kH;
    l.background = {0.2f, 0.2f, 0.25f, 1};
    for (int i = 0; i < 100; ++i) {
        lb::DrawCommand c;
        c.image = images[i % 8];
        c.dst = {static_cast<float>((i * 97) % (kW - 200)), static_cast<float>((i * 181) % (kH - 200)), 160, 160};
        c.rotation_deg = static_cast<float>(i * 7 % 360);
        c.tint = {1, 0.5f + 0.005f * static_cast<float>(i), 0.5f, 1};
        c.clip = i < 80 ? all : lb::Rect{0, 0, kW, kH * 0.8f};  // a second camera's viewport
        l.commands.push_back(c);
    }
    for (int i = 0; i < 20; ++i) {
        lb::DrawCommand c;
        c.kind = lb::DrawCommand::Kind::Text;
        c.text = texts[i % 5];
        c.font_px = 32.f + static_cast<float>(i % 4) * 16.f;
        c.dst = {40, 80.f + static_cast<float>(i) * 90.f, kW - 80, 80};
        c.align = static_cast<lb::TextAlign>(i % 3);
        c.clip = all;
        l.commands.push_back(c);
    }
    return l;
}

struct Bench {
    std::unique_ptr<lb::EglContext> gl;
    std::unique_ptr<lb::Renderer> renderer;
    bool open(benchmark::State& state) {
        std::string error;
        gl = lb::EglContext::create(kW, kH, &error);
        if (gl) renderer = lb::Renderer::create(asset_dir(), &error);
        if (renderer && !renderer->finish_loading()) error = renderer->load_error(), renderer.reset();
        if (!renderer) state.SkipWithError(error.c_str());
        return renderer != nullptr;
    }
    ~Bench() { renderer.reset(); }
};

void BM_RenderBatchingOnly100Sprites20Texts(benchmark::State& state) {
    Bench b;
    if (!b.open(state)) return;
    const lb::DrawList frame = busy_frame();
    b.renderer->draw(frame);  // the glyphs are rasterised once, as in a running game
    for (auto _ : state) b.renderer->batch_only(frame);
    state.counters["batches"] = b.renderer->last_frame_stats().batches;
    state.counters["quads"] = b.renderer->last_frame_stats().quads;
}
BENCHMARK(BM_RenderBatchingOnly100Sprites20Texts)->Unit(benchmark::kMicrosecond);

void BM_RenderSubmit100Sprites20Texts(benchmark::State& state) {
    Bench b;
    if (!b.open(state)) return;
    const lb::DrawList frame = busy_frame();
    b.renderer->draw(frame);  // the glyphs are rasterised once, as in a running game
    b.renderer->read_pixels(0, 0, 1, 1);
    for (auto _ : state) {
        b.renderer->draw(frame);
        state.PauseTiming();
        b.renderer->read_pixels(0, 0, 1, 1);
        state.ResumeTiming();
    }
    state.counters["batches"] = b.renderer->last_frame_stats().batches;
    state.counters["quads"] = b.renderer->last_frame_stats().quads;
}
BENCHMARK(BM_RenderSubmit100Sprites20Texts)->Unit(benchmark::kMicrosecond);

void BM_RenderFrame100Sprites20Texts(benchmark::State& state) {
    Bench b;
    if (!b.open(state)) return;
    const lb::DrawList frame = busy_frame();
    b.renderer->draw(frame);
    b.renderer->read_pixels(0, 0, 1, 1);
    for (auto _ : state) {
        b.renderer->draw(frame);
        b.renderer->read_pixels(0, 0, 1, 1);
    }
    state.counters["batches"] = b.renderer->last_frame_stats().batches;
}
BENCHMARK(BM_RenderFrame100Sprites20Texts)->Unit(benchmark::kMicrosecond);

void BM_RenderTenNewHangulGlyphs(benchmark::State& state) {
    Bench b;
    if (!b.open(state)) return;
    lb::DrawList frame;
    frame.screen_w = kW;
    frame.screen_h = kH;
    lb::DrawCommand c;
    c.kind = lb::DrawCommand::Kind::Text;
    c.font_px = 48;
    c.dst = {0, 0, kW, 200};
    c.clip = {0, 0, kW, kH};
    frame.commands.push_back(c);
    uint32_t next = 0xAC00;  // walks through all 11172 syllables, then again from a fresh cache
    for (auto _ : state) {
        std::string& text = frame.commands[0].text;
        text.clear();
        for (int i = 0; i < 10; ++i) {
            text += static_cast<char>(0xE0 | (next >> 12));
            text += static_cast<char>(0x80 | ((next >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (next & 0x3F));
            next = next == 0xD7A3 ? 0xAC00 : next + 1;
        }
        b.renderer->draw(frame);
        b.renderer->read_pixels(0, 0, 1, 1);
    }
}
BENCHMARK(BM_RenderTenNewHangulGlyphs)->Unit(benchmark::kMicrosecond);

}  // namespace
