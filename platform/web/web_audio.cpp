#include "platform/web/web_audio.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

namespace lb {
namespace {

// The page has one sound output, so one mixer at a time feeds it.
Mixer* g_mixer = nullptr;
std::vector<float> g_buffer;
constexpr int kMaxFrames = 16384;
// Frames of game time not yet pulled; the page's pulls may run ahead of the frames by a buffer.
double g_owed = 0;
constexpr double kUnpulledSeconds = 0.25;  // longer than the page's buffer: nobody is pulling
constexpr double kAheadSeconds = 0.5;

}  // namespace

void attach_web_audio(Mixer* mixer) {
    g_mixer = mixer;
    g_owed = 0;
}

void advance_web_audio(double seconds) {
    if (!g_mixer) return;
    const double rate = g_mixer->output_rate();
    g_owed += seconds * rate;
    if (g_owed < kUnpulledSeconds * rate) return;
    g_buffer.resize(2 * 4096);
    while (g_owed >= 1) {
        const int frames = static_cast<int>(std::min(g_owed, 4096.0));
        g_mixer->render(g_buffer.data(), frames);
        g_owed -= frames;
    }
}

}  // namespace lb

extern "C" {

EMSCRIPTEN_KEEPALIVE int lb_web_audio_rate() { return lb::g_mixer ? lb::g_mixer->output_rate() : 0; }

EMSCRIPTEN_KEEPALIVE float* lb_web_audio_render(int frames) {
    if (!lb::g_mixer || frames <= 0 || frames > lb::kMaxFrames) return nullptr;
    lb::g_buffer.resize(static_cast<size_t>(frames) * 2);
    lb::g_mixer->render(lb::g_buffer.data(), frames);
    lb::g_owed = std::max(lb::g_owed - frames, -lb::kAheadSeconds * lb::g_mixer->output_rate());
    return lb::g_buffer.data();
}
}
