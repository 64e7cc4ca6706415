// A small synthesiser: every sound of the game is made with it at start-up, as a mono clip.
//
// A Tone is one voice: an oscillator (sine, square, triangle, saw or noise) with an optional
// pitch sweep, vibrato and FM, shaped by an ADSR envelope and one-pole filters. Clips are layered
// with add(); tunes are written as short note lines ("C5 E5:0.5 G5:0.5 r C6:2") and drum lines
// ("X.x.X.x."), rendered into a loop with their tails wrapped round to the start so the loop
// has no seam. Everything is deterministic: noise comes from each Tone's own seed.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/mixer.h"

namespace lb::synth {

constexpr int sample_rate = 44100;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
    float attack = 0.005f;  // seconds, straight rise to 1
    float decay = 0.1f;     // seconds, curved fall to the sustain level
    float sustain = 0.6f;   // level held while the gate is open
    float release = 0.08f;  // seconds, curved fall to 0 once the gate closes
};

struct Tone {
    Wave wave = Wave::Sine;
    float hz = 440;           // pitch at the start
    float hz_end = 0;         // pitch at the end of the sweep; 0 = no sweep
    float sweep_seconds = 0;  // length of the (exponential) sweep; 0 = the whole gate
    float seconds = 0.2f;     // gate: attack, decay and sustain; the release comes after
    Envelope env;
    float gain = 0.5f;
    float duty = 0.5f;  // square: fraction of the cycle spent high
    float vibrato_hz = 0;
    float vibrato_depth = 0;   // fraction of the pitch, e.g. 0.01
    float fm_ratio = 0;        // sine only: a modulator at hz * ratio ...
    float fm_index = 0;        // ... of this depth, fading with the envelope (bells, metal)
    float lowpass_hz = 0;      // one-pole low-pass; 0 = off
    float lowpass_end_hz = 0;  // swept to this over the sound; 0 = fixed
    float highpass_hz = 0;     // one-pole high-pass; 0 = off
    uint32_t seed = 1;         // noise generator seed
};

// Length of a tone's clip: gate plus release.
float tone_seconds(const Tone& t);
SoundClip tone(const Tone& t);
SoundClip silence(double seconds);
int to_samples(double seconds);

// Adds `layer` into `into` from `at_seconds` on, growing `into` as needed.
void add(SoundClip& into, const SoundClip& layer, double at_seconds = 0, float gain = 1);
// Adds `layer` into a loop of fixed length; whatever runs past the end continues at the start.
void add_wrapped(SoundClip& loop, const SoundClip& layer, double at_seconds, float gain = 1);

void lowpass(SoundClip& clip, float hz);
void highpass(SoundClip& clip, float hz);
// highpass() twice over a loop as it is heard: what filtering two laps of it laid end to end
// leaves in the second lap, sample for sample, without the room for the laps.
void highpass_twice_as_loop(SoundClip& loop, float hz);
// Scales so the largest sample is `peak` (a silent clip stays silent).
void normalize(SoundClip& clip, float peak);
float peak(const SoundClip& clip);

// "A4" = 440 Hz; "C#5", "Bb3"; octaves 0..9. 0 for anything else.
float note_hz(std::string_view name);

struct Note {
    double beat = 0;   // start, in beats from the line's start
    double beats = 1;  // length
    float hz = 0;      // 0 = rest
};
// A note line: tokens separated by spaces, each a note name or "r" (rest), optionally ":beats"
// (default 1), e.g. "E5:0.5 G5:0.5 C6 r:2". Unreadable tokens count as rests.
std::vector<Note> parse_notes(std::string_view line);
double total_beats(const std::vector<Note>& notes);

// Renders each note of `line` with `voice` into `loop`, at `bpm`, from `start_beat` on: the
// pitch (and sweep) follow the note; the gate is `legato` of the note's length, except for a
// percussive voice (sustain 0), which rings for its own gate. Returns the line's length in beats.
double add_notes(SoundClip& loop, std::string_view line, const Tone& voice, double bpm, float legato = 0.9f,
                 double start_beat = 0);
// A drum line: one character a step, 'X' a loud hit, 'x' a soft one (half gain), anything else a
// rest; `steps_per_beat` steps to a beat.
void add_hits(SoundClip& loop, std::string_view steps, const SoundClip& hit, double bpm, int steps_per_beat,
              double start_beat = 0, float gain = 1);

}  // namespace lb::synth
