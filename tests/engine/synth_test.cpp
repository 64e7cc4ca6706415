/*
 * Checks the sound synthesiser by its numbers, with no audio device: note names become
 * frequencies, note lines become timed notes, and tones become sample buffers whose pitch,
 * loudness and length are measured. The early tests cover parsing and single tones; the later ones
 * mix those tones into loops, where a tail that runs past the end has to come back in at the
 * start. Expected values are worked out by hand or, for the loop filter, by a slower equivalent
 * calculation.
 */
#include "engine/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lb::synth {
namespace {

TEST(Synth, NoteNames) {
    struct Case {
        const char* name;
        float hz;
    };
    // Sharps and flats of the same key must agree, as C#5 and Db5 do. The rows with 0 are names
    // that must be refused: an unknown letter, a missing octave, a two-digit octave, lower case
    // and empty text.
    for (Case c : {Case{"A4", 440.f},
                   {"A5", 880.f},
                   {"A0", 27.5f},
                   {"C4", 261.626f},
                   {"C#5", 554.365f},
                   {"Db5", 554.365f},
                   {"Bb3", 233.082f},
                   {"E6", 1318.51f},
                   {"H4", 0},
                   {"A", 0},
                   {"A10", 0},
                   {"a4", 0},
                   {"C#", 0},
                   {"", 0}}) {
        EXPECT_NEAR(note_hz(c.name), c.hz, 0.01f) << c.name;
    }
}

TEST(Synth, NoteLineGivesStartsAndLengthsInBeats) {
    auto notes = parse_notes("C5  E5:0.5 r:2 G5 X9:0.25");
    // Stops here on a wrong count, because the loop below indexes a table of five.
    ASSERT_EQ(notes.size(), 5u);
    // Each start is the sum of the lengths before it, and a note without a length takes one beat:
    // 1, then 0.5, then 2, then 1. The last 0.25 brings the total to 4.75.
    const double starts[] = {0, 1, 1.5, 3.5, 4.5};
    for (size_t i = 0; i < notes.size(); ++i) EXPECT_DOUBLE_EQ(notes[i].beat, starts[i]) << i;
    EXPECT_EQ(notes[2].hz, 0.f);
    EXPECT_EQ(notes[4].hz, 0.f);  // unreadable: a rest of its length
    EXPECT_DOUBLE_EQ(total_beats(notes), 4.75);
}

// Rising zero crossings per second, over a window.
double measured_hz(const SoundClip& c, int from, int to) {
    // Counting only upward crossings gives one per cycle. A cycle cut by the window's edge can be
    // missed, so callers allow a few hertz.
    int crossings = 0;
    for (int i = from + 1; i < to; ++i)
        if (c.samples[size_t(i - 1)] < 0 && c.samples[size_t(i)] >= 0) ++crossings;
    return crossings * double(sample_rate) / (to - from);
}

TEST(Synth, EveryWaveSoundsAtItsPitchAndSweepsReachTheirEnd) {
    const Envelope flat{.attack = 0, .decay = 0, .sustain = 1, .release = 0};
    for (Wave w : {Wave::Sine, Wave::Square, Wave::Triangle, Wave::Saw}) {
        SoundClip c = tone({.wave = w, .hz = 441, .seconds = 1, .env = flat, .gain = 1});
        ASSERT_EQ(c.samples.size(), 44100u);
        EXPECT_NEAR(measured_hz(c, 0, 44100), 441, 2) << int(w);
        EXPECT_LE(peak(c), 1.1f) << int(w);
        EXPECT_GE(peak(c), 0.9f) << int(w);
    }
    SoundClip sweep = tone({.hz = 200, .hz_end = 800, .sweep_seconds = 0.5f, .seconds = 1, .env = flat, .gain = 1});
    // The window opens at 0.5 s, when the sweep is over, so only the held 800 Hz is counted. Over
    // half a second one missed crossing already costs 2 Hz.
    EXPECT_NEAR(measured_hz(sweep, 22050, 44100), 800, 4);
}

TEST(Synth, EnvelopeShapesTheToneAndTheReleaseEndsInSilence) {
    SoundClip c = tone({.hz = 441,
                        .seconds = 0.2f,
                        .env = {.attack = 0.01f, .decay = 0.05f, .sustain = 0.5f, .release = 0.1f},
                        .gain = 1});
    // The release is added after the 0.2 s of the note, giving 0.3 s in all.
    ASSERT_EQ(c.samples.size(), size_t(to_samples(0.3)));
    auto window_peak = [&](double from, double to) {
        float p = 0;
        for (int i = to_samples(from); i < to_samples(to); ++i) p = std::max(p, std::abs(c.samples[size_t(i)]));
        return p;
    };
    EXPECT_NEAR(window_peak(0.005, 0.02), 1.f, 0.1f);
    EXPECT_NEAR(window_peak(0.1, 0.2), 0.5f, 0.02f);
    // A straight fall from 0.5 would still be near 0.05 at 0.29 s, so this bound needs a release
    // that drops faster early on.
    EXPECT_LT(window_peak(0.29, 0.3), 0.01f);
    EXPECT_EQ(c.samples.front(), 0.f);
}

TEST(Synth, NoiseFollowsItsSeed) {
    const Tone t{.wave = Wave::Noise,
                 .seconds = 0.05f,
                 .env = {.attack = 0.001f, .decay = 0.05f, .sustain = 0, .release = 0},
                 .seed = 7};
    Tone other = t;
    other.seed = 8;
    EXPECT_EQ(tone(t).samples, tone(t).samples);
    EXPECT_NE(tone(t).samples, tone(other).samples);
    EXPECT_GT(peak(tone(t)), 0.1f);
}

TEST(Synth, LoopLayersWrapTheirTailToTheStart) {
    SoundClip loop = silence(10.0 / sample_rate);
    SoundClip layer;
    layer.samples = {1, 2, 3, 4};
    add_wrapped(loop, layer, 8.0 / sample_rate);
    // Placed at sample 8 of 10, the layer puts 1 and 2 at the end and 3 and 4 at the start.
    EXPECT_EQ(loop.samples, (std::vector<float>{3, 4, 0, 0, 0, 0, 0, 0, 1, 2}));

    SoundClip grown;
    add(grown, layer, 2.0 / sample_rate, 0.5f);
    // Unlike the wrapped case, the clip grows to fit: two silent samples, then the layer at half
    // gain.
    EXPECT_EQ(grown.samples, (std::vector<float>{0, 0, 0.5f, 1, 1.5f, 2}));
}

// Filtering a loop as it is heard gives, sample for sample, the middle lap of three laid end to
// end and filtered whole, the way it was first done (at four times the memory).
TEST(Synth, ALoopIsFilteredAsItIsHeardRoundAndRound) {
    SoundClip loop = tone({.wave = Wave::Square, .hz = 55, .seconds = 0.3f, .env = {}, .gain = 0.8f});
    SoundClip laps;
    for (int lap = 0; lap < 3; ++lap) laps.samples.insert(laps.samples.end(), loop.samples.begin(), loop.samples.end());
    highpass(laps, 40);
    highpass(laps, 40);
    const std::vector<float> middle(laps.samples.begin() + long(loop.samples.size()),
                                    laps.samples.begin() + long(2 * loop.samples.size()));
    highpass_twice_as_loop(loop, 40);
    // The comparison is exact, so even a change in the order of the float arithmetic can fail it.
    EXPECT_EQ(loop.samples, middle);
}

TEST(Synth, NotesLandOnTheirBeats) {
    // 60 bpm: beat n starts at n seconds. Percussive clicks make each onset easy to find.
    SoundClip loop = silence(4.0);
    const Tone click{
        .hz = 1000, .seconds = 0.01f, .env = {.attack = 0, .decay = 0.01f, .sustain = 0, .release = 0}, .gain = 1};
    EXPECT_DOUBLE_EQ(add_notes(loop, "C5 r:2 C5", click, 60), 4.0);
    auto energy = [&](double from) {
        float e = 0;
        for (int i = to_samples(from); i < to_samples(from + 0.02); ++i) e += std::abs(loop.samples[size_t(i)]);
        return e;
    };
    EXPECT_GT(energy(0), 1);
    // The rest spans seconds 1 to 3, and exact zero also requires the first click to have died out
    // completely.
    EXPECT_EQ(energy(1), 0);
    EXPECT_EQ(energy(2), 0);
    EXPECT_GT(energy(3), 1);
}

}  // namespace
}  // namespace lb::synth
