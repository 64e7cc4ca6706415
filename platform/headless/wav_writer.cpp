/*
 * Builds a whole WAV image in memory, header first, then writes it to disk in one go. The byte
 * helpers emit little-endian fields whatever the host's byte order. An AudioRecorder turns seconds
 * into whole mixer frames and appends each rendered block to one stereo buffer, which ends up in
 * write_wav like a single clip does.
 */
#include "platform/headless/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace lb {
namespace {

void put_u32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void put_u16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put_tag(std::vector<uint8_t>& b, const char (&tag)[5]) { b.insert(b.end(), tag, tag + 4); }

}  // namespace

bool write_wav(const std::string& path, const std::vector<float>& samples, int channels, int sample_rate) {
    if (channels <= 0 || sample_rate <= 0) return false;
    const uint32_t data_bytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + data_bytes);
    put_tag(bytes, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8, plus the
    // samples.
    put_u32(bytes, 36 + data_bytes);
    put_tag(bytes, "WAVE");
    put_tag(bytes, "fmt ");
    put_u32(bytes, 16);
    put_u16(bytes, 1);  // PCM
    put_u16(bytes, uint16_t(channels));
    put_u32(bytes, uint32_t(sample_rate));
    put_u32(bytes, uint32_t(sample_rate * channels * 2));
    put_u16(bytes, uint16_t(channels * 2));
    put_u16(bytes, 16);
    put_tag(bytes, "data");
    put_u32(bytes, data_bytes);
    for (float s : samples) {
        // Clamping would let a NaN through to lround, so non-finite samples become silence. Full
        // scale maps to 32767 and -32767.
        float clamped = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
        put_u16(bytes, uint16_t(int16_t(std::lround(clamped * 32767.f))));
    }

    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return false;
    // The pointer is released so the file is closed once, and the result counts because buffered
    // bytes may fail only at this flush.
    return std::fclose(f.release()) == 0;
}

bool write_clip_wav(const std::string& path, const SoundClip& clip) {
    return write_wav(path, clip.samples, 1, clip.sample_rate);
}

bool render_to_wav(Mixer& mixer, double seconds, const std::string& path) {
    AudioRecorder recorder(mixer);
    recorder.pull_seconds(seconds);
    return recorder.write(path);
}

void AudioRecorder::pull_seconds(double seconds) {
    if (!(seconds > 0)) return;
    owed_frames_ += seconds * mixer_.output_rate();
    // At 44100 Hz, steps of 1/120 s owe 367.5 frames, so pulls alternate between 367 and 368. The
    // small allowance lets a sum of 799.9999999 count as 800, and the max below then keeps the
    // remainder from going negative.
    const double whole = std::floor(owed_frames_ + 1e-6);
    owed_frames_ = std::max(0.0, owed_frames_ - whole);
    pull_frames(int(whole));
}

void AudioRecorder::pull_frames(int frames) {
    if (frames <= 0) return;
    const size_t at = samples_.size();
    // Growing may move the buffer, so the write pointer is taken only afterwards.
    samples_.resize(at + 2 * size_t(frames));
    mixer_.render(samples_.data() + at, frames);
}

void AudioRecorder::clear() {
    samples_.clear();
    owed_frames_ = 0;
}

}  // namespace lb
