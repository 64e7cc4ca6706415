// The software mixer: voices of mono clips mixed into interleaved stereo floats.
//
// render() is the only place samples are made; a backend (SDL's audio callback, WebAudio, the
// headless recorder) pulls from it. The game thread starts and stops voices; render() may run
// on an audio thread, so every public call takes the mixer's own lock.
//
// render() allocates nothing: the voice list is reserved up front and a play() beyond
// max_voices replaces the oldest one-shot voice. Mono voices go to both channels alike; the sum
// is scaled by the master volume, turned down smoothly while it is loud (a limiter that follows
// the level: fast down, slow back up) and passes a soft clip for the peaks the limiter is too
// slow for, so any number of voices stays below full scale without harsh distortion. The
// one-shots first pass their own bus compressor (engine/effects_bus.h), which keeps taps in
// play from standing far above the music.
// A voice that is cut (stopped, or a sound restarted from its beginning) fades out over a few
// milliseconds instead of stopping dead, so a cut makes no click; from the cut on it no longer
// counts as playing.
// Clips are shared, not copied; their owner (the AudioSystem's library) keeps them alive.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/effects_bus.h"

namespace lb {

struct SoundClip {
    std::vector<float> samples;  // mono, -1..1
    int sample_rate = 44100;
    float seconds() const { return sample_rate ? float(samples.size()) / float(sample_rate) : 0.f; }
};

class Mixer {
public:
    static constexpr int max_voices = 64;
    static constexpr float cut_fade_seconds = 0.005f;

    explicit Mixer(int output_rate = 44100);
    int output_rate() const { return output_rate_; }

    // Starts a voice; pitch 1 plays the clip as made, 2 an octave up (by resampling).
    // Returns a voice id > 0, or 0 when there is no clip.
    int play(std::shared_ptr<const SoundClip> clip, float pitch = 1.f, bool loop = false, float gain = 1.f);
    void stop(int voice);
    void stop_all();
    void set_pitch(int voice, float pitch);
    bool is_playing(int voice) const;
    void set_master_volume(float volume);  // 0 or 1 in the game; any 0..1 works
    float master_volume() const;
    int voices_playing() const;

    // Fills `frames` stereo frames (2 * frames floats) and advances every voice.
    void render(float* out, int frames);
    // Advances every voice by `frames` as render() would, without making a sample: nobody is
    // listening (headless without a recording), yet sounds end and loops go on as they would.
    void advance(long long frames);

private:
    struct Voice {
        int id = 0;
        std::shared_ptr<const SoundClip> clip;
        double position = 0;  // in clip samples
        float pitch = 1, gain = 1;
        bool loop = false;
        int fade_left = -1;  // output frames still to sound after a cut; -1 while not cut
        bool finished() const;
    };
    void cut(Voice& v) const;
    Voice* find_voice(int id);
    const Voice* find_voice(int id) const;

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    int output_rate_;
    int next_id_ = 1;
    float master_ = 1;
    float limiter_level_ = 0;  // followed peak level of the mix
    EffectsBus effects_;       // the one-shots pass it before the mix
};

}  // namespace lb
