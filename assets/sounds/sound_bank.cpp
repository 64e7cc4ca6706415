#include "assets/sounds/sound_bank.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>

#include "engine/synth.h"

namespace lb {
namespace {

using namespace synth;

// Percussive: no sustain, so the gate only needs to cover attack and decay.
Envelope hit(float decay, float attack = 0.001f) {
    return {.attack = attack, .decay = decay, .sustain = 0, .release = 0.01f};
}

// Levels: one-shots peak near 0.5, the title's calm tune at 0.45 and the busier game tune (its
// drums sound louder at the same peak) at 0.34. A busy moment of play (music, taps, combo
// sparkles, a chime) would still stand well above the title; the mixer's effects bus turns the
// crowd of taps down, so every scene plays at about the same loudness. The game-over sounds
// play alone, after the music stopped, and are made louder to match.
constexpr float effect_peak = 0.5f;
constexpr float music_peak = 0.45f;
constexpr float game_music_peak = 0.34f;
constexpr float game_over_peak = 0.8f;

// A phone speaker makes no sound below about 40 Hz, it only moves: the offset of narrow square
// waves and the sub-bass of the low sweeps are taken out of every sound (two poles, 12 dB an
// octave), so they cost the mix no headroom.
constexpr float rumble_hz = 40;

void remove_rumble(SoundClip& c, bool loop) {
    if (!loop) {
        highpass(c, rumble_hz);
        highpass(c, rumble_hz);
        return;
    }
    // A loop is filtered as it is heard, round and round, so the filter has settled when the
    // seam comes.
    highpass_twice_as_loop(c, rumble_hz);
}

// Filters first and normalises second, because taking out the low end changes the peak and the
// level would no longer be exact the other way round. The loop argument only picks the filtering;
// it has to agree with the loops flag of the sound's table entry, and nothing checks that the two
// match.
SoundClip finished(SoundClip c, float level = effect_peak, bool loop = false) {
    remove_rumble(c, loop);
    normalize(c, level);
    return c;
}

// A one-shot built from a note line: the clip is long enough for the last release to ring out.
SoundClip phrase(std::string_view line, const Tone& voice, double bpm, float legato, double tail) {
    // For example, the game over line is four half beats and one of two, 4 beats in all; at 180
    // bpm with a tail of 0.2 that is 4 * 60 / 180 + 0.2, about 1.53 seconds. The tail should be at
    // least as long as the voice's release.
    SoundClip c = silence(total_beats(parse_notes(line)) * 60.0 / bpm + tail);
    add_notes(c, line, voice, bpm, legato);
    return c;
}

// --- taps and pickups -------------------------------------------------------------------

SoundClip box_click() {  // a cardboard pop: a papery burst over a quick falling blip
    SoundClip c;
    add(c, tone({.wave = Wave::Noise,
                 .seconds = 0.003f,
                 .env = hit(0.018f, 0.0005f),
                 .gain = 0.7f,
                 .lowpass_hz = 5000,
                 .highpass_hz = 900,
                 .seed = 11}));
    add(c,
        tone({.hz = 1150, .hz_end = 420, .sweep_seconds = 0.035f, .seconds = 0.04f, .env = hit(0.04f), .gain = 0.9f}));
    add(c,
        tone({.wave = Wave::Triangle, .hz = 260, .hz_end = 190, .seconds = 0.045f, .env = hit(0.045f), .gain = 0.35f}));
    return finished(std::move(c), 0.4f);  // the most frequent sound of all
}

// The beating comes from the gap between the saws: 118 - 112 = 6 Hz at the start, narrowing to 92
// - 88 = 4 Hz at the end. Changing one pitch alone changes that roughness. The square starts
// exactly an octave under the lower saw, at 56 Hz.
SoundClip wrong_click() {  // two detuned saws beating against each other, sagging in pitch
    SoundClip c;
    const Envelope buzz{.attack = 0.004f, .decay = 0.08f, .sustain = 0.7f, .release = 0.1f};
    add(c, tone({.wave = Wave::Saw,
                 .hz = 112,
                 .hz_end = 88,
                 .seconds = 0.26f,
                 .env = buzz,
                 .gain = 0.5f,
                 .lowpass_hz = 1800}));
    add(c, tone({.wave = Wave::Saw,
                 .hz = 118,
                 .hz_end = 92,
                 .seconds = 0.26f,
                 .env = buzz,
                 .gain = 0.5f,
                 .lowpass_hz = 1800}));
    add(c, tone({.wave = Wave::Square,
                 .hz = 56,
                 .hz_end = 45,
                 .seconds = 0.26f,
                 .env = buzz,
                 .gain = 0.35f,
                 .duty = 0.3f,
                 .lowpass_hz = 900}));
    return finished(std::move(c), 0.45f);
}

// With the modulator at the carrier's own frequency (ratio 1) the overtones fall on whole
// multiples of the note, so the chime stays in tune when chords are built from it. The ring time
// serves as both gate and decay.
Tone chime(float hz, float ring) {
    return {.hz = hz, .seconds = ring, .env = hit(ring, 0.002f), .gain = 0.6f, .fm_ratio = 1, .fm_index = 0.9f};
}

// Each ding is a note plus the same note an octave up at a low level (0.15 and 0.12), which
// brightens it without being heard as a second pitch. The second ding enters at 0.11 s while the
// first is still ringing.
SoundClip ok_chime() {  // "ding-ding", a fifth up
    SoundClip c;
    add(c, tone(chime(note_hz("C6"), 0.4f)));
    add(c, tone(chime(note_hz("C7"), 0.3f)), 0, 0.15f);
    add(c, tone(chime(note_hz("G6"), 0.55f)), 0.11);
    add(c, tone(chime(note_hz("G7"), 0.4f)), 0.11, 0.12f);
    return finished(std::move(c));
}

SoundClip wood_knock() {  // a hollow block: a short tone with an inharmonic overtone
    SoundClip c;
    // The ratio is deliberately not a whole number: 640 * 2.76 is about 1766 Hz, so the overtones
    // do not line up with the note and it sounds like wood, not a bell. The separate 1780 Hz tone
    // below sits close to that frequency and strengthens the attack.
    add(c, tone({.hz = 640,
                 .hz_end = 600,
                 .seconds = 0.07f,
                 .env = hit(0.07f, 0.0005f),
                 .gain = 0.8f,
                 .fm_ratio = 2.76f,
                 .fm_index = 0.7f}));
    add(c, tone({.hz = 1780, .seconds = 0.025f, .env = hit(0.025f, 0.0005f), .gain = 0.25f}));
    add(c, tone({.wave = Wave::Noise,
                 .seconds = 0.002f,
                 .env = hit(0.008f, 0.0003f),
                 .gain = 0.4f,
                 .lowpass_hz = 3000,
                 .seed = 23}));
    return finished(std::move(c));
}

SoundClip coin_ding() {  // a quick step up to a ringing high note
    SoundClip c;
    // The gate of 0.065 s plus a release of 0.01 s ends at 0.075 s, just after the second note
    // enters at 0.07 s, so the step up has no gap in it.
    add(c, tone({.wave = Wave::Square,
                 .hz = note_hz("B5"),
                 .seconds = 0.065f,
                 .env = {.attack = 0.001f, .decay = 0.02f, .sustain = 0.8f, .release = 0.01f},
                 .gain = 0.35f,
                 .lowpass_hz = 4000}));
    add(c,
        tone({.wave = Wave::Square,
              .hz = note_hz("E6"),
              .seconds = 0.35f,
              .env = hit(0.35f),
              .gain = 0.35f,
              .lowpass_hz = 4000}),
        0.07);
    // An octave above the second note and started together with it, so the two are heard as one
    // ringing note.
    add(c,
        tone({.hz = note_hz("E7"), .seconds = 0.3f, .env = hit(0.3f), .gain = 0.2f, .fm_ratio = 3, .fm_index = 0.5f}),
        0.07);
    return finished(std::move(c));
}

SoundClip combo_sparkle() {  // a quick rising arpeggio of bell tones over a hiss
    SoundClip c;
    const char* notes[] = {"C6", "E6", "G6", "C7", "E7"};
    for (int i = 0; i < 5; ++i) {
        add(c,
            tone({.hz = note_hz(notes[i]),
                  .seconds = 0.18f,
                  .env = hit(0.18f),
                  .gain = 0.45f,
                  .fm_ratio = 3.01f,
                  .fm_index = 0.6f}),
            0.04 * i);
    }
    add(c, tone({.wave = Wave::Noise,
                 .seconds = 0.25f,
                 .env = {.attack = 0.1f, .decay = 0.15f, .sustain = 0, .release = 0.01f},
                 .gain = 0.08f,
                 .highpass_hz = 7000,
                 .seed = 5}));
    return finished(std::move(c), 0.32f);  // comes with nearly every tap
}

// --- countdown, menus, shop -------------------------------------------------------------

SoundClip beep(float hz, float seconds, float vibrato) {
    // Both layers share pitch, length, envelope and vibrato, so they fuse into one voice; give
    // them different values and they drift apart. A vibrato of 0 keeps the pitch steady, as the
    // ready beep asks; the go beep is an octave higher, longer, and wavers slightly.
    SoundClip c;
    const Envelope e{.attack = 0.003f, .decay = 0.05f, .sustain = 0.75f, .release = 0.06f};
    add(c, tone({.wave = Wave::Square,
                 .hz = hz,
                 .seconds = seconds,
                 .env = e,
                 .gain = 0.3f,
                 .vibrato_hz = 6,
                 .vibrato_depth = vibrato,
                 .lowpass_hz = 3500}));
    add(c, tone({.hz = hz, .seconds = seconds, .env = e, .gain = 0.4f, .vibrato_hz = 6, .vibrato_depth = vibrato}));
    return finished(std::move(c), 0.4f);
}

SoundClip menu_click() {  // a tiny, dry tick
    SoundClip c;
    // The pitch fall takes 0.02 s of the 0.025 s gate, so it is complete before the tone stops.
    add(c, tone({.hz = 1600,
                 .hz_end = 950,
                 .sweep_seconds = 0.02f,
                 .seconds = 0.025f,
                 .env = hit(0.025f, 0.0005f),
                 .gain = 0.8f}));
    add(c, tone({.wave = Wave::Noise,
                 .seconds = 0.001f,
                 .env = hit(0.006f, 0.0003f),
                 .gain = 0.35f,
                 .lowpass_hz = 9000,
                 .highpass_hz = 3000,
                 .seed = 3}));
    return finished(std::move(c), 0.4f);
}

SoundClip cant_buy() {  // "bzz-bzz", dull and low
    SoundClip c;
    const Envelope e{.attack = 0.004f, .decay = 0.03f, .sustain = 0.8f, .release = 0.03f};
    // One buzz lasts 0.09 s plus a release of 0.03 s, 0.12 s in all, which leaves 0.03 s of
    // silence before the second at 0.15 s. A longer gate or release would run the two together.
    for (double at : {0.0, 0.15}) {
        add(c, tone({.wave = Wave::Square, .hz = 196, .seconds = 0.09f, .env = e, .gain = 0.5f, .lowpass_hz = 800}),
            at);
        // Only 5 Hz from the square, so within 0.09 s the two complete less than half a beat: the
        // sound gets rougher but does not pulse.
        add(c, tone({.wave = Wave::Saw, .hz = 201, .seconds = 0.09f, .env = e, .gain = 0.4f, .lowpass_hz = 800}), at);
    }
    return finished(std::move(c), 0.36f);
}

// --- results ----------------------------------------------------------------------------

SoundClip score_roll() {  // a loop of quick ticks, sixteen a second, alternating in pitch
    // Has to be even: the last tick (i = 7) is the high one and the loop starts again on the low
    // one, so the alternation carries on across the seam. Eight ticks at sixteen a second make a
    // loop of exactly 0.5 s.
    constexpr int ticks = 8;
    SoundClip loop = silence(ticks / 16.0);
    for (int i = 0; i < ticks; ++i) {
        // Wrapping lets anything that rings past the end of the loop sound at its start, so the
        // length stays exact. With these values the last tick starts at 7 / 16 = 0.4375 s and has
        // ended before 0.5 s.
        add_wrapped(loop,
                    tone({.hz = i % 2 ? 2350.f : 2000.f,
                          .seconds = 0.022f,
                          .env = hit(0.022f, 0.0005f),
                          .gain = 0.6f,
                          .fm_ratio = 1.5f,
                          .fm_index = 0.4f}),
                    i / 16.0);
    }
    return finished(std::move(loop), 0.35f, true);
}

SoundClip game_over_jingle() {  // a bright arpeggio falling home to a held low note
    const double bpm = 180;
    const Tone lead{.wave = Wave::Square,
                    .hz = 440,
                    .env = {.attack = 0.004f, .decay = 0.1f, .sustain = 0.5f, .release = 0.12f},
                    .gain = 0.3f,
                    .duty = 0.25f,
                    .vibrato_hz = 5,
                    .vibrato_depth = 0.004f,
                    .lowpass_hz = 3000};
    const Tone body{.wave = Wave::Triangle, .hz = 440, .env = lead.env, .gain = 0.45f};
    const std::string_view line = "C6:0.5 G5:0.5 E5:0.5 D5:0.5 C5:2";
    SoundClip c = phrase(line, lead, bpm, 0.85f, 0.2);
    add(c, phrase("C5:0.5 G4:0.5 E4:0.5 D4:0.5 C4:2", body, bpm, 0.85f, 0.2));
    return finished(std::move(c), game_over_peak);
}

SoundClip game_over_sting() {  // the moment a game is lost: a thump and two low notes sagging a semitone
    SoundClip c;
    add(c, tone({.hz = 180, .hz_end = 70, .sweep_seconds = 0.09f, .seconds = 0.2f, .env = hit(0.2f), .gain = 0.7f}));
    add(c, tone({.wave = Wave::Noise,
                 .seconds = 0.05f,
                 .env = hit(0.06f, 0.0005f),
                 .gain = 0.45f,
                 .lowpass_hz = 1500,
                 .highpass_hz = 150,
                 .seed = 31}));
    const Envelope sag{.attack = 0.005f, .decay = 0.12f, .sustain = 0.55f, .release = 0.15f};
    for (auto [hz, at] : {std::pair{note_hz("E4"), 0.0}, std::pair{note_hz("D#4"), 0.16}}) {
        add(c,
            tone({.wave = Wave::Square,
                  .hz = hz,
                  .hz_end = hz * 0.97f,
                  .seconds = 0.2f,
                  .env = sag,
                  .gain = 0.32f,
                  .duty = 0.35f,
                  .lowpass_hz = 1600}),
            at);
        add(c, tone({.wave = Wave::Triangle, .hz = hz / 2, .seconds = 0.2f, .env = sag, .gain = 0.4f}), at);
    }
    return finished(std::move(c), game_over_peak);
}

SoundClip record_stamp() {  // a rubber stamp: a low thud and the slap of paper
    SoundClip c;
    // The pitch drops within the first 0.1 s and the rest rings near 48 Hz, just above the 40 Hz
    // cut that finished applies. A much lower end pitch would mostly be filtered away.
    add(c, tone({.hz = 150, .hz_end = 48, .sweep_seconds = 0.1f, .seconds = 0.25f, .env = hit(0.25f), .gain = 0.8f}));
    add(c, tone({.wave = Wave::Triangle,
                 .hz = 330,
                 .hz_end = 140,
                 .sweep_seconds = 0.06f,
                 .seconds = 0.12f,
                 .env = hit(0.12f),
                 .gain = 0.7f}));
    add(c, tone({.wave = Wave::Noise,
                 .seconds = 0.07f,
                 .env = hit(0.07f, 0.0005f),
                 .gain = 0.7f,
                 .lowpass_hz = 2000,
                 .highpass_hz = 200,
                 .seed = 17}));
    return finished(std::move(c), 0.55f);
}

// --- items and modes --------------------------------------------------------------------

SoundClip bomb_whoomp() {  // a rush of air closing down over a falling boom
    SoundClip c;
    add(c, tone({.wave = Wave::Noise,
                 .seconds = 0.65f,
                 .env = {.attack = 0.03f, .decay = 0.6f, .sustain = 0, .release = 0.05f},
                 .gain = 0.9f,
                 .lowpass_hz = 1800,
                 .lowpass_end_hz = 100,
                 .seed = 29}));
    // The end of this sweep, 34 Hz, lies under the rumble cut, so the boom thins out as it falls.
    add(c,
        tone({.hz = 110, .hz_end = 34, .sweep_seconds = 0.45f, .seconds = 0.6f, .env = hit(0.6f, 0.004f), .gain = 1}));
    add(c, tone({.wave = Wave::Triangle,
                 .hz = 220,
                 .hz_end = 70,
                 .sweep_seconds = 0.3f,
                 .seconds = 0.3f,
                 .env = hit(0.3f, 0.004f),
                 .gain = 0.4f}));
    // Runs on the whole mix, so it darkens the two tones as well as the noise, and it must come
    // before finished so that the peak is set on the filtered sound.
    lowpass(c, 2500);  // a second pole: a whoomp, not a hiss
    return finished(std::move(c), 0.55f);
}

SoundClip fever_rise() {  // detuned saws gliding up two octaves, opening up, then a sparkle on top
    SoundClip c;
    const Envelope swell{.attack = 0.08f, .decay = 0.1f, .sustain = 0.85f, .release = 0.25f};
    // A fixed ratio makes the beating speed up as the saws climb: 1.2 percent is about 2.6 Hz at
    // 220 Hz and about 10.6 Hz at 880 Hz, which adds to the sense of rising tension.
    for (float detune : {1.f, 1.012f}) {
        add(c, tone({.wave = Wave::Saw,
                     .hz = 220 * detune,
                     .hz_end = 880 * detune,
                     .seconds = 0.75f,
                     .env = swell,
                     .gain = 0.3f,
                     .vibrato_hz = 9,
                     .vibrato_depth = 0.012f,
                     .lowpass_hz = 700,
                     .lowpass_end_hz = 7000}));
    }
    const char* notes[] = {"A6", "C#7", "E7", "A7"};
    // Starts at 0.55 s, while the saws still have 0.2 s of their gate left, and the last note
    // enters at 0.73 s, so the sparkle grows out of the top of the glide.
    for (int i = 0; i < 4; ++i) {
        add(c,
            tone({.hz = note_hz(notes[i]),
                  .seconds = 0.25f,
                  .env = hit(0.25f),
                  .gain = 0.25f,
                  .fm_ratio = 3.01f,
                  .fm_index = 0.5f}),
            0.55 + 0.06 * i);
    }
    return finished(std::move(c));
}

SoundClip extreme_stinger() {  // "da-da-DAAA": two pickup chords climbing to a big one with a crash
    SoundClip c;
    // Mixes two slightly detuned saws for each note straight into the clip. The gain is per saw:
    // the last chord has five notes, ten saws, so it is given 0.14 where the three-note chords
    // have 0.16. The sum may well pass 1, and finished brings it back to level.
    auto chord = [&](std::initializer_list<const char*> notes, double at, float seconds, float gain) {
        const Envelope brass{.attack = 0.01f, .decay = 0.2f, .sustain = 0.6f, .release = 0.35f};
        for (const char* n : notes) {
            for (float detune : {1.f, 1.008f}) {
                add(c,
                    tone({.wave = Wave::Saw,
                          .hz = note_hz(n) * detune,
                          .seconds = seconds,
                          .env = brass,
                          .gain = gain,
                          .lowpass_hz = 5000,
                          .lowpass_end_hz = 900}),
                    at);
            }
        }
    };
    // The roots climb by whole tones, Bb, C, D. The pickups have gates of 0.08 s but a release of
    // 0.35 s, so they ring on under the chord that follows; the low tone and the crash are placed
    // at 0.27 s to land with the last one.
    chord({"Bb3", "D4", "F4"}, 0.0, 0.08f, 0.16f);
    chord({"C4", "E4", "G4"}, 0.13, 0.08f, 0.16f);
    chord({"D3", "D4", "F#4", "A4", "D5"}, 0.27, 0.7f, 0.14f);
    add(c, tone({.hz = 130, .hz_end = 40, .sweep_seconds = 0.2f, .seconds = 0.4f, .env = hit(0.4f), .gain = 0.6f}),
        0.27);
    add(c,
        tone({.wave = Wave::Noise,
              .seconds = 0.9f,
              .env = hit(0.9f, 0.002f),
              .gain = 0.12f,
              .highpass_hz = 3500,
              .seed = 41}),
        0.27);
    return finished(std::move(c), 0.55f);
}

// --- music ------------------------------------------------------------------------------

SoundClip kick(float gain) {
    // The drum sounds are returned without going through finished. They are layers of a tune that
    // is filtered and levelled as a whole, and normalising them here would cancel the gains that
    // set their balance.
    return tone({.hz = 160, .hz_end = 45, .sweep_seconds = 0.08f, .seconds = 0.18f, .env = hit(0.18f), .gain = gain});
}

SoundClip snare() {
    SoundClip c;
    add(c, tone({.wave = Wave::Noise,
                 .seconds = 0.12f,
                 .env = hit(0.12f),
                 .gain = 0.5f,
                 .lowpass_hz = 7000,
                 .highpass_hz = 1200,
                 .seed = 7}));
    add(c, tone({.wave = Wave::Triangle, .hz = 200, .hz_end = 160, .seconds = 0.07f, .env = hit(0.07f), .gain = 0.4f}));
    return c;
}

// Decay doubles as the gate length, so a single number makes the sound a tight hat (0.035 s) or a
// looser shaker (0.05 s).
SoundClip hat(float decay, uint32_t seed) {
    return tone({.wave = Wave::Noise,
                 .seconds = decay,
                 .env = hit(decay, 0.0005f),
                 .gain = 0.3f,
                 .highpass_hz = 7000,
                 .seed = seed});
}

// The views point at string literals, so a Chord can be copied freely. The bass notes are an
// octave apart in the game tune and a fifth apart in the loading tune.
struct Chord {
    std::string_view low, high;  // the two bass notes of the bar
    std::string_view triad[3];
};

// Puts one space between parts, so that the last note of a bar and the first of the next stay
// separate notes. The result owns its text and does not depend on the parts afterwards.
std::string join(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts) {
        if (!s.empty()) s += ' ';
        s += p;
    }
    return s;
}

// 140 bpm, eight bars of C G Am F C G F G: an octave-jumping bass, off-beat chord stabs, a
// square lead doubled by a triangle, and kick, snare and hats.
SoundClip game_bgm() {
    constexpr double bpm = 140;
    const Chord chords[8] = {
        {"C3", "C4", {"C4", "E4", "G4"}}, {"G2", "G3", {"B3", "D4", "G4"}}, {"A2", "A3", {"A3", "C4", "E4"}},
        {"F2", "F3", {"A3", "C4", "F4"}}, {"C3", "C4", {"C4", "E4", "G4"}}, {"G2", "G3", {"B3", "D4", "G4"}},
        {"F2", "F3", {"A3", "C4", "F4"}}, {"G2", "G3", {"B3", "D4", "G4"}},
    };
    const std::string melody = join({
        "E5:0.5 G5:0.5 C6 B5:0.5 G5:0.5 E5",
        "D5:0.5 G5:0.5 B5 A5:0.5 G5:0.5 D5",
        "C5:0.5 E5:0.5 A5 G5:0.5 E5:0.5 C5:0.5 E5:0.5",
        "F5 A5:0.5 G5:0.5 F5:0.5 E5:0.5 D5",
        "E5:0.5 G5:0.5 C6:0.5 D6:0.5 E6 D6:0.5 C6:0.5",
        "B5 G5:0.5 A5:0.5 B5 D6",
        "A5:0.5 C6:0.5 A5:0.5 G5:0.5 F5 A5",
        "G5 A5:0.5 B5:0.5 D6 r",
    });
    SoundClip loop = silence(32 * 60.0 / bpm);

    const Tone lead{.wave = Wave::Square,
                    .hz = 440,
                    .env = {.attack = 0.004f, .decay = 0.08f, .sustain = 0.55f, .release = 0.06f},
                    .gain = 0.26f,
                    .duty = 0.25f,
                    .vibrato_hz = 5.5f,
                    .vibrato_depth = 0.003f,
                    .lowpass_hz = 3200};
    const Tone lead_body{.wave = Wave::Triangle, .hz = 440, .env = lead.env, .gain = 0.3f};
    add_notes(loop, melody, lead, bpm, 0.85f);
    add_notes(loop, melody, lead_body, bpm, 0.85f);

    const Tone bass{.wave = Wave::Square,
                    .hz = 110,
                    .env = {.attack = 0.003f, .decay = 0.1f, .sustain = 0.5f, .release = 0.03f},
                    .gain = 0.28f,
                    .lowpass_hz = 850};
    const Tone stab{.wave = Wave::Square,
                    .hz = 440,
                    .env = {.attack = 0.002f, .decay = 0.08f, .sustain = 0.2f, .release = 0.04f},
                    .gain = 0.07f,
                    .duty = 0.3f,
                    .lowpass_hz = 2200};
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& ch = chords[bar];
        std::string bass_line;
        for (int i = 0; i < 4; ++i) bass_line += std::string(ch.low) + ":0.5 " + std::string(ch.high) + ":0.5 ";
        add_notes(loop, bass_line, bass, bpm, 0.75f, bar * 4);
        for (std::string_view n : ch.triad) {
            const std::string off = "r:0.5 " + std::string(n) + ":0.5 ";
            add_notes(loop, off + off + off + off, stab, bpm, 0.5f, bar * 4);
        }
    }

    const SoundClip k = kick(0.75f), s = snare(), h = hat(0.035f, 13);
    for (int bar = 0; bar < 8; ++bar) {
        const bool fill = bar == 7;
        add_hits(loop, fill ? "X.......X.X....." : "X.......X.......", k, bpm, 4, bar * 4);
        add_hits(loop, fill ? "....X.......X.XX" : "....X.......X...", s, bpm, 4, bar * 4, 0.6f);
        add_hits(loop, "x.X.x.X.x.X.x.X.", h, bpm, 4, bar * 4, 0.7f);
    }
    return finished(std::move(loop), game_music_peak, true);
}

// 120 bpm, eight bars of F Am Bb C F Dm Bb C: music-box arpeggios, a soft sung lead, a round
// bass on half notes and only a shaker and a soft kick for rhythm.
SoundClip loading_bgm() {
    constexpr double bpm = 120;
    const Chord chords[8] = {
        {"F2", "C3", {"F4", "A4", "C5"}},   {"A2", "E3", {"A4", "C5", "E5"}}, {"Bb2", "F3", {"Bb4", "D5", "F5"}},
        {"C3", "G3", {"C5", "E5", "G5"}},   {"F2", "C3", {"F4", "A4", "C5"}}, {"D3", "A3", {"D5", "F5", "A5"}},
        {"Bb2", "F3", {"Bb4", "D5", "F5"}}, {"C3", "G3", {"C5", "E5", "G5"}},
    };
    const std::string melody = join({
        "A5:1.5 G5:0.5 F5 C5",
        "E5:1.5 F5:0.5 G5 A5",
        "D6:1.5 C6:0.5 Bb5 F5",
        "G5:1.5 A5:0.5 G5 E5",
        "A5:1.5 G5:0.5 F5 A5",
        "D6:1.5 C6:0.5 A5 F5",
        "G5 Bb5 D6 C6",
        "C6:1.5 Bb5:0.5 G5 r",
    });
    // 32 beats at 120 bpm, exactly 16 s, again without a tail so that the seam keeps time.
    SoundClip loop = silence(32 * 60.0 / bpm);

    const Tone lead{.wave = Wave::Triangle,
                    .hz = 440,
                    .env = {.attack = 0.03f, .decay = 0.2f, .sustain = 0.7f, .release = 0.2f},
                    .gain = 0.35f,
                    .vibrato_hz = 5,
                    .vibrato_depth = 0.005f};
    const Tone lead_air{.hz = 440, .env = lead.env, .gain = 0.2f, .vibrato_hz = 5, .vibrato_depth = 0.005f};
    add_notes(loop, melody, lead, bpm, 0.9f);
    add_notes(loop, melody, lead_air, bpm, 0.9f);

    const Tone music_box{
        .hz = 440, .seconds = 0.45f, .env = hit(0.45f, 0.002f), .gain = 0.16f, .fm_ratio = 4, .fm_index = 1.1f};
    const Tone bass{.wave = Wave::Saw,
                    .hz = 110,
                    .env = {.attack = 0.01f, .decay = 0.3f, .sustain = 0.6f, .release = 0.1f},
                    .gain = 0.35f,
                    .lowpass_hz = 600};
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& ch = chords[bar];
        const std::string a(ch.triad[0]), b(ch.triad[1]), c(ch.triad[2]);
        // Up and down the triad twice, a b c b a b c b: eight half beats, one bar.
        const std::string arp = a + ":0.5 " + b + ":0.5 " + c + ":0.5 " + b + ":0.5 " + a + ":0.5 " + b + ":0.5 " + c +
                                ":0.5 " + b + ":0.5";
        add_notes(loop, arp, music_box, bpm, 0.5f, bar * 4);
        add_notes(loop, std::string(ch.low) + ":2 " + std::string(ch.high) + ":2", bass, bpm, 0.95f, bar * 4);
    }

    const SoundClip k = kick(0.6f), shaker = hat(0.05f, 19);
    for (int bar = 0; bar < 8; ++bar) {
        // The kick falls on beats one and three and the shaker (steps 2, 6, 10 and 14) halfway
        // between beats, so nothing marks beats two and four and the tune stays gentle.
        add_hits(loop, "X.......x.......", k, bpm, 4, bar * 4);
        add_hits(loop, "..x...X...x...X.", shaker, bpm, 4, bar * 4, 0.5f);
    }
    return finished(std::move(loop), music_peak, true);
}

// The make member is a plain function pointer, so a lambda in the table must capture nothing. The
// name must outlive the process's use of the table, since make_game_sound keys its map by this
// view; literals do.
struct Entry {
    std::string_view name;
    SoundClip (*make)();
    bool loops;
};

// Names are matched exactly, including case. To add a sound, write its maker and give it a line
// here; game_sound_names lists them in this order. For a looping sound, the maker must also pass
// true to finished.
const Entry entries[] = {
    {"BoxClick", box_click, false},
    {"WrongClick", wrong_click, false},
    {"OK", ok_chime, false},
    {"Wood", wood_knock, false},
    {"BuyAfter", coin_ding, false},
    {"Combo", combo_sparkle, false},
    {"ReadySound", [] { return beep(note_hz("A5"), 0.14f, 0); }, false},
    {"GoSound", [] { return beep(note_hz("A6"), 0.45f, 0.006f); }, false},
    {"MenuClick", menu_click, false},
    {"CantBuy", cant_buy, false},
    {"ScoreSound", score_roll, true},
    {"GameOverSound", game_over_jingle, false},
    {"GameOverSting", game_over_sting, false},
    {"Stamp", record_stamp, false},
    {"Bomb", bomb_whoomp, false},
    {"FeverSound", fever_rise, false},
    {"ExtremeSound", extreme_stinger, false},
    {"GameBGM", game_bgm, true},
    {"LoadingBGM", loading_bgm, true},
};

// A linear search, which is enough for a table this small. The pointer refers to the static table
// and so stays valid; an unknown name gives nullptr, and callers have to check for it.
const Entry* find_entry(const std::string& name) {
    auto it = std::find_if(std::begin(entries), std::end(entries), [&](const Entry& e) { return e.name == name; });
    return it == std::end(entries) ? nullptr : &*it;
}

}  // namespace

// Each sound is made once per process and shared: the clips are fixed data (the same for every
// app), and a test binary that starts many apps would otherwise make the music again each time.
std::shared_ptr<const SoundClip> synthesise_game_sound(const std::string& name) {
    // Takes no lock and leaves the shared map alone, so each call pays the full cost and returns a
    // clip of its own.
    const Entry* e = find_entry(name);
    return e ? std::make_shared<const SoundClip>(e->make()) : nullptr;
}

std::shared_ptr<const SoundClip> make_game_sound(const std::string& name) {
    const Entry* e = find_entry(name);
    // Leaves before the map is touched, so unknown names do not pile up in it.
    if (!e) return nullptr;
    static std::mutex mutex;
    static std::map<std::string_view, std::shared_ptr<const SoundClip>> made;
    // Held while the sound is being made, so two threads asking for the same new name do not both
    // synthesise it. The price is that a request for any other sound, even one already made, waits
    // until then.
    std::lock_guard lock(mutex);
    // Keyed by the table's own name and not by the argument, whose text may be gone after the
    // call. A new key starts with a null pointer; if the maker throws, it stays null and the next
    // call tries again.
    auto& clip = made[e->name];
    if (!clip) clip = std::make_shared<const SoundClip>(e->make());
    // The caller gets a share of the clip and the map keeps its own, so the clip is not freed when
    // the last player lets go.
    return clip;
}

const std::vector<std::string>& game_sound_names() {
    // Built on the first call; the language makes this initialisation happen once even with
    // several threads, and the returned reference stays good until the program exits.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Entry& e : entries) v.emplace_back(e.name);
        return v;
    }();
    return names;
}

bool game_sound_loops(const std::string& name) {
    const Entry* e = find_entry(name);
    // An unknown name counts as not looping.
    return e && e->loops;
}

}  // namespace lb
