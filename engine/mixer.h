// The software mixer: voices of mono clips mixed into interleaved stereo floats.
//
// render() is the only place samples are made; a backend (SDL's audio callback, WebAudio, the
// headless recorder) pulls from it. The game thread starts and stops voices; render() may run
// on an audio thread, so every public call takes the mixer's own lock.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace lb {

struct SoundClip {
    std::vector<float> samples;  // mono, -1..1
    int sample_rate = 44100;
    float seconds() const { return sample_rate ? float(samples.size()) / float(sample_rate) : 0.f; }
};

class Mixer {
public:
    explicit Mixer(int output_rate = 44100);
    int output_rate() const { return output_rate_; }

    // Starts a voice; pitch 1 plays the clip as made, 2 an octave up (by resampling).
    // Returns a voice id > 0.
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

private:
    struct Voice {
        int id = 0;
        std::shared_ptr<const SoundClip> clip;
        double position = 0;  // in clip samples
        float pitch = 1, gain = 1;
        bool loop = false;
    };
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    int output_rate_;
    int next_id_ = 1;
    float master_ = 1;
};

}  // namespace lb
