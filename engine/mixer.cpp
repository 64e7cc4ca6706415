#include "engine/mixer.h"

#include <algorithm>
#include <cmath>

namespace lb {
namespace {

constexpr float limit = 0.7f;     // the limiter holds the mix here; the soft clip's knee
constexpr float ceiling = 0.84f;  // -1.5 dBFS: no sample, nor the wave between samples, reaches full scale

// Transparent below the knee; above it the level bends smoothly (same slope at the knee)
// towards the ceiling and never passes it.
float soft_clip(float x) {
    constexpr float knee = limit;
    float magnitude = std::fabs(x);
    if (magnitude <= knee) return x;
    if (!std::isfinite(magnitude)) return std::isnan(x) ? 0.f : std::copysign(ceiling, x);
    float over = (magnitude - knee) / (ceiling - knee);
    return std::copysign(knee + (ceiling - knee) * over / (1.f + over), x);
}

}  // namespace

bool Mixer::Voice::finished() const { return fade_left == 0 || (!loop && position >= double(clip->samples.size())); }

// A cut voice gives up its id (nobody can stop, re-pitch or ask after it again) and fades.
void Mixer::cut(Voice& v) const {
    v.id = 0;
    v.fade_left = std::max(1, int(cut_fade_seconds * float(output_rate_)));
}

Mixer::Mixer(int output_rate) : output_rate_(output_rate > 0 ? output_rate : 44100), effects_(output_rate_) {
    voices_.reserve(max_voices);
}

Mixer::Voice* Mixer::find_voice(int id) {
    if (id <= 0) return nullptr;
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
    return it == voices_.end() ? nullptr : &*it;
}

const Mixer::Voice* Mixer::find_voice(int id) const { return const_cast<Mixer*>(this)->find_voice(id); }

int Mixer::play(std::shared_ptr<const SoundClip> clip, float pitch, bool loop, float gain) {
    if (!clip) return 0;
    std::lock_guard lock(mutex_);
    if (int(voices_.size()) >= max_voices) {
        // Room for one more: a voice already fading out goes first, else the oldest one-shot.
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.fade_left >= 0; });
        if (oldest == voices_.end())
            oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
        voices_.erase(oldest != voices_.end() ? oldest : voices_.begin());
    }
    int id = next_id_++;
    if (next_id_ <= 0) next_id_ = 1;
    voices_.push_back(Voice{
        .id = id, .clip = std::move(clip), .position = 0, .pitch = std::max(0.f, pitch), .gain = gain, .loop = loop});
    return id;
}

void Mixer::stop(int voice) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find_voice(voice)) cut(*v);
}

void Mixer::stop_all() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.fade_left < 0) cut(v);
}

void Mixer::set_pitch(int voice, float pitch) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find_voice(voice)) v->pitch = std::max(0.f, pitch);
}

bool Mixer::is_playing(int voice) const {
    std::lock_guard lock(mutex_);
    return find_voice(voice) != nullptr;
}

void Mixer::set_master_volume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(volume, 0.f, 1.f);
}

float Mixer::master_volume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

int Mixer::voices_playing() const {
    std::lock_guard lock(mutex_);
    return int(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.fade_left < 0; }));
}

void Mixer::render(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::lock_guard lock(mutex_);
    // The loops' mono sum is built in the left channel and the one-shots' in the right; the
    // one-shots pass their bus, the two are summed and spread to both.
    std::fill(out, out + 2 * size_t(frames), 0.f);
    for (Voice& v : voices_) {
        const std::vector<float>& s = v.clip->samples;
        const size_t n = s.size();
        if (n == 0) {
            v.loop = false;  // nothing to play: let it be removed
            continue;
        }
        const double length = double(n);
        const double step = double(v.pitch) * double(v.clip->sample_rate) / double(output_rate_);
        const float fade_frames = std::max(1.f, cut_fade_seconds * float(output_rate_));
        double pos = v.position;
        for (int i = 0; i < frames; ++i) {
            if (pos >= length) {
                if (!v.loop) break;
                pos = std::fmod(pos, length);
            }
            float gain = v.gain;
            if (v.fade_left >= 0) {
                if (v.fade_left == 0) break;
                gain *= float(v.fade_left) / fade_frames;
                --v.fade_left;
            }
            size_t index = size_t(pos);
            float frac = float(pos - double(index));
            float a = s[index];
            float b = index + 1 < n ? s[index + 1] : (v.loop ? s[0] : 0.f);
            out[2 * i + (v.loop ? 0 : 1)] += (a + (b - a) * frac) * gain;
            pos += step;
        }
        if (v.loop && pos >= length) pos = std::fmod(pos, length);
        v.position = pos;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.finished(); });

    // Level follower: about 1 ms to catch a rise, about 150 ms to let go.
    const float attack = 1.f - std::exp(-1.f / (0.001f * float(output_rate_)));
    const float release = std::exp(-1.f / (0.15f * float(output_rate_)));
    float level = limiter_level_;
    for (int i = 0; i < frames; ++i) {
        const float x = (out[2 * i] + effects_.process(out[2 * i + 1])) * master_;
        const float magnitude = std::fabs(x);
        level = magnitude > level ? level + (magnitude - level) * attack : level * release;
        const float y = soft_clip(level > limit ? x * (limit / level) : x);
        out[2 * i] = y;
        out[2 * i + 1] = y;
    }
    limiter_level_ = std::isfinite(level) ? level : 0.f;
}

void Mixer::advance(long long frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        const double length = double(v.clip->samples.size());
        if (v.fade_left >= 0) v.fade_left = 0;  // a fade nobody hears is over at once
        if (length == 0) {
            v.loop = false;
            continue;
        }
        const double step = double(v.pitch) * double(v.clip->sample_rate) / double(output_rate_);
        v.position += step * double(frames);
        if (v.loop && v.position >= length) v.position = std::fmod(v.position, length);
    }
    std::erase_if(voices_, [](const Voice& v) { return v.finished(); });
    // The level followers let go as they would over silence.
    effects_.rest(frames);
    limiter_level_ *= std::pow(std::exp(-1.f / (0.15f * float(output_rate_))), float(frames));
}

}  // namespace lb
