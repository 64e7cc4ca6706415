/*
 * Renders sounds into vectors of mono float samples. tone() is the core: it writes the envelope
 * into the clip, multiplies an oscillator or noise into it, then filters and applies the gain.
 * add() and add_wrapped() mix finished clips. add_notes() parses a text line, renders each
 * distinct note through tone() and wraps it into a loop, while add_hits() places one ready clip at
 * many steps. Phases, filter memories and the noise state live in locals, so nothing carries over
 * between calls and equal input gives equal samples.
 */
#include "engine/synth.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace lb::synth {
namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;

// Small, fast and the same everywhere.
struct NoiseSource {
    uint32_t state;
    // Zero is replaced because the shifts and xors in next() would keep a zero state at zero for
    // good.
    explicit NoiseSource(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits fit a float exactly; 0 maps to -1 and the largest value to just under 1.
        return float(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
};

// sin(2 pi cycles) by a short polynomial: far below audibility (error < 4e-6) and several
// times faster than std::sin, which dominates the start-up synthesis otherwise.
double sine(double cycles) {
    double p = cycles - std::floor(cycles);
    // The polynomial is accurate only near 0, so the cycle is folded into -0.25..0.25 by symmetry:
    // 0.9 becomes -0.1, and 0.4 becomes 0.1, which has the same sine.
    if (p > 0.75) {
        p -= 1.0;
    } else if (p > 0.25) {
        p = 0.5 - p;
    }
    const double x = two_pi * p, x2 = x * x;
    return x * (1.0 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880)))));
}

// Smooths the step of a square or saw edge so high notes do not alias into harsh whistles.
double poly_blep(double t, double dt) {
    // `t` is the phase since the edge and `dt` the phase step of one sample, both in cycles. The
    // correction is nonzero only within one sample of the edge: it climbs from 0 to 1 just before
    // it and from -1 to 0 just after. With dt at 0 neither branch is taken, so nothing divides by
    // zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double oscillate(Wave wave, double phase, double dt, double duty) {
    switch (wave) {
        case Wave::Sine: return sine(phase);
        case Wave::Square: {
            double v = phase < duty ? 1.0 : -1.0;
            // Phase since the falling edge, wrapped into 0..1: phase 0.1 with duty 0.5 gives 0.6.
            // That edge steps down, so its correction is subtracted; at phase 0 the rising one
            // turns 1 into 0, midway between the two levels.
            double falling = phase - duty;
            if (falling < 0) falling += 1.0;
            return v + poly_blep(phase, dt) - poly_blep(falling, dt);
        }
        case Wave::Triangle: {  // starts at 0, rising, like the sine
            double p = phase + 0.25;
            if (p >= 1.0) p -= 1.0;
            return 1.0 - 4.0 * std::fabs(p - 0.5);
        }
        // The saw jumps down at the wrap, hence the minus: at phase 0 the sum is -1 + 1 = 0.
        case Wave::Saw: return 2.0 * phase - 1.0 - poly_blep(phase, dt);
        case Wave::Noise: return 0.0;  // made by the caller
    }
    return 0.0;
}

// Writes the envelope over the clip, one segment at a time (simple loops the
// compiler can vectorise); the oscillator pass then multiplies its wave in.
void write_envelope(std::vector<float>& out, const Envelope& e, int gate) {
    const int n = int(out.size());
    // A short gate cuts the attack or decay off instead of squeezing it, and `level` carries the
    // height reached into the release. With a 100-sample attack and a gate of 40, the release
    // starts from 0.4.
    const int attack = std::min(gate, to_samples(e.attack));
    const int decay_end = std::min(gate, attack + to_samples(e.decay));
    float level = 0;
    int i = 0;
    if (attack > 0) {
        const float step = 1.f / float(to_samples(e.attack));
        for (; i < attack; ++i) out[size_t(i)] = float(i) * step;
        level = float(attack) * step;
    } else {
        level = 1;
    }
    if (decay_end > i) {
        const int decay_n = to_samples(e.decay);
        const float top = level - e.sustain;
        // Squaring x makes the fall steep at first: halfway through, a quarter of the drop is
        // left, so 1 to 0.6 stands at 0.7.
        for (int d = 0; i < decay_end; ++i, ++d) {
            const float x = 1.f - float(d) / float(decay_n);
            out[size_t(i)] = e.sustain + top * x * x;
        }
        const float x = 1.f - float(decay_end - attack) / float(decay_n);
        level = e.sustain + top * x * x;
    } else if (i < gate) {
        level = e.sustain;
    }
    for (; i < gate; ++i) out[size_t(i)] = level;
    const int release = to_samples(e.release);
    for (int r = 0; i < n; ++i, ++r) {
        // x is held at 0 or above because squaring a negative value would make the tail swell
        // again. The first step has x = 1, so the release joins `level` without a jump.
        const float x = release > 0 ? std::max(0.f, 1.f - float(r) / float(release)) : 0.f;
        out[size_t(i)] = level * x * x;
    }
}

// Backward-Euler RC coefficient: cheap enough to recompute every sample of a sweep.
double one_pole(double hz) {
    // The clamp keeps the cutoff between 1 Hz and 19845 Hz. The result stays between 0 and 1, so a
    // filter moves towards its input without overshooting; 1000 Hz gives about 0.125.
    double w = two_pi * std::clamp(hz, 1.0, 0.45 * sample_rate) / sample_rate;
    return w / (1.0 + w);
}

}  // namespace

int to_samples(double seconds) { return seconds > 0 ? int(std::lround(seconds * sample_rate)) : 0; }

// Each part is clamped by itself, so a negative release cannot shorten the gate.
float tone_seconds(const Tone& t) { return std::max(0.f, t.seconds) + std::max(0.f, t.env.release); }

SoundClip silence(double seconds) {
    SoundClip c;
    c.samples.assign(size_t(to_samples(seconds)), 0.f);
    return c;
}

SoundClip tone(const Tone& t) {
    const int n = to_samples(tone_seconds(t));
    const int gate = std::min(n, to_samples(t.seconds));
    SoundClip clip;
    std::vector<float>& out = clip.samples;
    out.resize(size_t(n));
    // A tone with no gain still returns a silent clip of full length. Leaving on n == 0 also keeps
    // the 1.0 / n of the filter sweep below from dividing by zero.
    if (n == 0 || t.gain == 0) return clip;
    write_envelope(out, t.env, gate);
    const double rate = sample_rate;

    // Oscillator, multiplied into the envelope.
    if (t.wave == Wave::Noise) {
        NoiseSource noise(t.seed);
        for (float& s : out) s *= noise.next();
    } else {
        // At least one sample, since a zero gate would otherwise put a zero under the exponent of
        // the sweep step. The step is a ratio per sample, so 440 to 880 Hz passes about 622 Hz
        // halfway.
        const int sweep_samples = std::max(1, t.sweep_seconds > 0 ? to_samples(t.sweep_seconds) : gate);
        const double sweep_step =
            (t.hz_end > 0 && t.hz > 0) ? std::pow(double(t.hz_end) / t.hz, 1.0 / sweep_samples) : 1.0;
        const bool fm = t.wave == Wave::Sine && t.fm_index > 0;
        // The index is in radians while sine() takes cycles.
        const double fm_depth = t.fm_index / two_pi;
        const double per_sample = 1.0 / rate, vib_step = t.vibrato_hz / rate;
        double hz = t.hz, phase = 0, mod_phase = 0, vib_phase = 0;
        for (int i = 0; i < n; ++i) {
            double f = hz;
            if (t.vibrato_depth > 0) {
                f *= 1.0 + t.vibrato_depth * sine(vib_phase);
                vib_phase += vib_step;
            }
            // Half a cycle per sample is the highest pitch the sample rate can hold. The limit
            // also means a single subtraction is enough to wrap `phase` below.
            const double dt = std::clamp(f * per_sample, 0.0, 0.5);
            float& s = out[size_t(i)];
            double v;
            if (fm) {
                // `s` still holds the envelope here, which is what fades the modulation; it
                // becomes the finished sample only further down.
                v = sine(phase + fm_depth * s * sine(mod_phase));
                mod_phase += dt * t.fm_ratio;
                // A ratio above 2 can move the modulator more than a whole cycle per sample, so
                // whole cycles are dropped with floor rather than by subtracting 1.
                if (mod_phase >= 1.0) mod_phase -= std::floor(mod_phase);
            } else {
                v = oscillate(t.wave, phase, dt, t.duty);
            }
            s = float(s * v);
            phase += dt;
            if (phase >= 1.0) phase -= 1.0;
            // After the sweep the pitch stays where it arrived, through the release too.
            if (i < sweep_samples) hz *= sweep_step;
        }
    }

    if (t.lowpass_hz > 0) {
        if (t.lowpass_end_hz > 0) {
            const double step = std::pow(double(t.lowpass_end_hz) / t.lowpass_hz, 1.0 / n);
            double hz = t.lowpass_hz, y = 0;
            for (float& s : out) {
                y += one_pole(hz) * (s - y);
                s = float(y);
                hz *= step;
            }
        } else {
            lowpass(clip, t.lowpass_hz);
        }
    }
    if (t.highpass_hz > 0) highpass(clip, t.highpass_hz);
    for (float& s : out) s *= t.gain;
    return clip;
}

void add(SoundClip& into, const SoundClip& layer, double at_seconds, float gain) {
    const size_t start = size_t(to_samples(at_seconds));
    const size_t end = start + layer.samples.size();
    if (into.samples.size() < end) into.samples.resize(end, 0.f);
    for (size_t i = 0; i < layer.samples.size(); ++i) into.samples[start + i] += layer.samples[i] * gain;
}

void add_wrapped(SoundClip& loop, const SoundClip& layer, double at_seconds, float gain) {
    const size_t n = loop.samples.size();
    if (n == 0) return;
    // The modulo allows a start beyond the loop's end, and a layer longer than the loop goes round
    // again, adding to itself. In a 100-sample loop, 30 samples placed at 90 fill 90..99 and then
    // 0..19.
    size_t at = size_t(to_samples(at_seconds)) % n;
    for (float s : layer.samples) {
        loop.samples[at] += s * gain;
        if (++at == n) at = 0;
    }
}

void lowpass(SoundClip& clip, float hz) {
    const double a = one_pole(hz);
    double y = 0;
    for (float& s : clip.samples) {
        y += a * (s - y);
        s = float(y);
    }
}

void highpass(SoundClip& clip, float hz) {
    const double a = one_pole(hz);
    double low = 0;
    for (float& s : clip.samples) {
        // Tracks the low part exactly as lowpass() does; what remains after subtracting it is the
        // high part.
        low += a * (s - low);
        s = float(s - low);
    }
}

void highpass_twice_as_loop(SoundClip& loop, float hz) {
    const double a = one_pole(hz);
    double low1 = 0, low2 = 0;
    // The first lap only brings both filter memories to the state they have when the loop comes
    // round. It must not write, because the second lap needs the unfiltered samples again.
    for (int lap = 0; lap < 2; ++lap)
        for (float& s : loop.samples) {
            low1 += a * (s - low1);
            // Rounded to float because highpass() stores its samples as floats between two passes.
            const float once = float(s - low1);
            low2 += a * (once - low2);
            const float twice = float(once - low2);
            if (lap == 1) s = twice;
        }
}

float peak(const SoundClip& clip) {
    float p = 0;
    for (float s : clip.samples) p = std::max(p, std::fabs(s));
    return p;
}

void normalize(SoundClip& clip, float target) {
    const float p = peak(clip);
    if (p <= 0) return;
    const float k = target / p;
    for (float& s : clip.samples) s *= k;
}

float note_hz(std::string_view name) {
    static constexpr int semitone_of[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2) return 0;
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return 0;
    int semitone = semitone_of[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        // Accidentals may leave 0..11 and still come out right: Cb4 gives -1, which lands on B3.
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    // Exactly one digit must remain. The length test comes first, so "C#" returns before name[i]
    // would read past the end.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return 0;
    const int octave = name[i] - '0';
    // Octaves start at C: A4 is 12 * 5 + 9 = 69, the 440 Hz reference, and Bb3 is 58, about 233
    // Hz.
    const int midi = 12 * (octave + 1) + semitone;
    return float(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

std::vector<Note> parse_notes(std::string_view line) {
    std::vector<Note> notes;
    double beat = 0;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t end = line.find(' ', i);
        if (end == std::string_view::npos) end = line.size();
        std::string_view token = line.substr(i, end - i);
        i = end;
        if (token.empty()) continue;

        double beats = 1;
        std::string_view pitch = token;
        if (size_t colon = token.find(':'); colon != std::string_view::npos) {
            pitch = token.substr(0, colon);
            std::string_view len = token.substr(colon + 1);
            double parsed = 0;
            auto [ptr, ec] = std::from_chars(len.data(), len.data() + len.size(), parsed);
            // The whole text after the colon must be a positive number; otherwise the note keeps
            // one beat.
            if (ec == std::errc() && ptr == len.data() + len.size() && parsed > 0) beats = parsed;
        }
        // Rests are stored as well, so they move later notes on and count in total_beats(). "C5
        // E5:0.5 r C6:2" starts at beats 0, 1, 1.5 and 2.5 and lasts 4.5.
        notes.push_back(Note{.beat = beat, .beats = beats, .hz = pitch == "r" ? 0.f : note_hz(pitch)});
        beat += beats;
    }
    return notes;
}

double total_beats(const std::vector<Note>& notes) {
    return notes.empty() ? 0.0 : notes.back().beat + notes.back().beats;
}

double add_notes(SoundClip& loop, std::string_view line, const Tone& voice, double bpm, float legato,
                 double start_beat) {
    const double beat_seconds = 60.0 / bpm;
    const std::vector<Note> notes = parse_notes(line);
    // Tunes repeat their notes; a note of the same pitch and length renders to the same samples.
    struct Made {
        float hz, seconds;
        SoundClip clip;
    };
    std::vector<Made> made;
    for (const Note& n : notes) {
        if (n.hz <= 0) continue;
        Tone t = voice;
        // The end of the sweep is scaled with the start, which keeps the interval: a voice from
        // 440 to 880 Hz still rises an octave on every note.
        const float scale = voice.hz > 0 ? n.hz / voice.hz : 1.f;
        t.hz = n.hz;
        if (voice.hz_end > 0) t.hz_end = voice.hz_end * scale;
        if (voice.env.sustain > 0) t.seconds = float(n.beats * beat_seconds * legato);
        // Pitch and gate are enough as a key because the other fields come from `voice` or, like
        // hz_end, follow from the pitch. Exact float comparison works since equal notes go through
        // equal arithmetic.
        auto same = std::find_if(made.begin(), made.end(),
                                 [&](const Made& m) { return m.hz == t.hz && m.seconds == t.seconds; });
        if (same == made.end()) same = made.insert(made.end(), Made{t.hz, t.seconds, tone(t)});
        add_wrapped(loop, same->clip, (start_beat + n.beat) * beat_seconds);
    }
    return total_beats(notes);
}

void add_hits(SoundClip& loop, std::string_view steps, const SoundClip& hit, double bpm, int steps_per_beat,
              double start_beat, float gain) {
    const double beat_seconds = 60.0 / bpm;
    for (size_t i = 0; i < steps.size(); ++i) {
        const char c = steps[i];
        if (c != 'X' && c != 'x') continue;
        // Computed from the index rather than summed, so rounding does not build up. At 120 bpm
        // and 4 steps a beat, step 6 falls at 0.75 s.
        const double at = (start_beat + double(i) / steps_per_beat) * beat_seconds;
        add_wrapped(loop, hit, at, c == 'X' ? gain : gain * 0.5f);
    }
}

}  // namespace lb::synth
