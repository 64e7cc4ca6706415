// The headless shell's recording sink: what the game sounded like, as a 16-bit WAV file.
//
// An AudioRecorder pulls the mixer once per game frame, exactly as many frames as the frame's
// time is long (the fraction carried to the next frame), so a recording of N game frames at a
// fixed frame time has the length of the run. render_to_wav is the one-call version for a mixer
// left to play on its own; write_wav also serves tools that dump single clips.
#pragma once
#include <string>
#include <vector>

#include "engine/mixer.h"

namespace lb {

// Samples (interleaved when channels > 1) in -1..1, clamped, written as 16-bit PCM.
// False when the file cannot be written.
bool write_wav(const std::string& path, const std::vector<float>& samples, int channels, int sample_rate);
bool write_clip_wav(const std::string& path, const SoundClip& clip);
bool render_to_wav(Mixer& mixer, double seconds, const std::string& path);

class AudioRecorder {
public:
    explicit AudioRecorder(Mixer& mixer) : mixer_(mixer) {}
    // Pulls the frames that `seconds` of game time is worth.
    void pull_seconds(double seconds);
    void pull_frames(int frames);
    const std::vector<float>& samples() const { return samples_; }  // interleaved stereo
    double seconds() const { return double(samples_.size() / 2) / mixer_.output_rate(); }
    void clear();
    bool write(const std::string& path) const { return write_wav(path, samples_, 2, mixer_.output_rate()); }

private:
    Mixer& mixer_;
    std::vector<float> samples_;
    double owed_frames_ = 0;
};

}  // namespace lb
