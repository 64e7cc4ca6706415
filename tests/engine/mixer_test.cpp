#include "engine/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace lb {
namespace {

std::shared_ptr<const SoundClip> constant_clip(float value, int samples, int rate = 44100) {
    auto c = std::make_shared<SoundClip>();
    c->samples.assign(size_t(samples), value);
    c->sample_rate = rate;
    return c;
}

std::shared_ptr<const SoundClip> ramp_clip(int samples) {
    auto c = std::make_shared<SoundClip>();
    for (int i = 0; i < samples; ++i) c->samples.push_back(0.5f * float(i) / float(samples));  // below the limiter
    return c;
}

std::vector<float> render(Mixer& m, int frames) {
    std::vector<float> out(2 * size_t(frames), 99.f);
    m.render(out.data(), frames);
    return out;
}

TEST(Mixer, SumsVoicesIntoBothChannels) {
    Mixer m;
    m.play(constant_clip(0.2f, 100));
    m.play(constant_clip(0.3f, 100), 1.f, false, 0.5f);
    auto out = render(m, 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], 0.35f);
        EXPECT_FLOAT_EQ(out[2 * i + 1], 0.35f);
    }
    EXPECT_EQ(m.voices_playing(), 2);
}

// A cut voice (stopped, or its sound restarted) fades out over 5 ms instead of dropping to
// silence in one sample, which would click; it counts as stopped from the cut on.
TEST(Mixer, ACutVoiceFadesOutInAFewMillisecondsWithoutAClick) {
    for (bool all : {false, true}) {
        Mixer m;
        int v = m.play(constant_clip(0.5f, 44100), 1.f, true);
        render(m, 64);
        all ? m.stop_all() : m.stop(v);
        EXPECT_FALSE(m.is_playing(v));
        EXPECT_EQ(m.voices_playing(), 0);
        auto out = render(m, 441);
        const int fade = int(Mixer::cut_fade_seconds * 44100);
        EXPECT_GT(out[0], 0.45f) << "no drop at the cut";
        float largest_step = 0.5f - out[0];
        for (int i = 1; i < 441; ++i) largest_step = std::max(largest_step, std::fabs(out[2 * i] - out[2 * (i - 1)]));
        EXPECT_LT(largest_step, 2.f * 0.5f / float(fade));
        for (int i = fade + 1; i < 441; ++i) ASSERT_EQ(out[2 * i], 0.f) << "silent after the fade, frame " << i;
        m.set_pitch(v, 2.f);  // a cut voice is no longer anybody's
        EXPECT_FALSE(m.is_playing(0));
    }
}

TEST(Mixer, OneShotEndsExactlyAtTheClipEnd) {
    Mixer m;
    int v = m.play(constant_clip(0.5f, 100));
    EXPECT_GT(v, 0);
    auto out = render(m, 150);
    EXPECT_FLOAT_EQ(out[2 * 99], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 100], 0.f);
    EXPECT_FALSE(m.is_playing(v));
    EXPECT_EQ(m.voices_playing(), 0);
    auto after = render(m, 8);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float s) { return s == 0.f; }));
}

TEST(Mixer, LoopingVoiceWrapsSampleExactlyAndKeepsPlaying) {
    Mixer m;
    auto clip = ramp_clip(100);
    int v = m.play(clip, 1.f, true);
    auto out = render(m, 250);
    for (int i = 0; i < 250; ++i) ASSERT_FLOAT_EQ(out[2 * i], clip->samples[size_t(i % 100)]) << i;
    EXPECT_TRUE(m.is_playing(v));
}

// Skipping what nobody hears leaves the voices where playing it would have: after N frames
// advanced or rendered, the next frames sound the same and the same voices are left.
TEST(Mixer, AdvancingWithoutSamplesLeavesTheVoicesWhereRenderingWould) {
    for (int skipped : {0, 1, 99, 150, 1000, 44100}) {
        SCOPED_TRACE(skipped);
        Mixer heard, unheard;
        for (Mixer* m : {&heard, &unheard}) {
            // Quiet enough that the limiter never acts.
            m->play(ramp_clip(100), 1.f, true, 0.5f);   // wraps many times
            m->play(ramp_clip(300), 1.5f, true, 0.5f);  // between samples
            m->play(constant_clip(0.1f, 120), 0.75f);   // ends at frame 160
        }
        if (skipped) render(heard, skipped);
        unheard.advance(skipped);
        EXPECT_EQ(heard.voices_playing(), unheard.voices_playing());
        const auto a = render(heard, 64), b = render(unheard, 64);
        for (size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 1e-4f) << i;
    }
}

// How many output frames a 100-sample clip lasts.
struct DurationCase {
    float pitch;
    int clip_rate;
    int frames;
};

TEST(Mixer, PitchAndClipRateSetHowLongAClipLasts) {
    for (DurationCase c :
         {DurationCase{1.f, 44100, 100}, {2.f, 44100, 50}, {0.5f, 44100, 200}, {1.f, 22050, 200}, {2.f, 22050, 100}}) {
        Mixer m;
        int v = m.play(constant_clip(0.5f, 100, c.clip_rate), c.pitch);
        render(m, c.frames - 1);
        EXPECT_TRUE(m.is_playing(v)) << c.pitch << " " << c.clip_rate;
        render(m, 1);
        EXPECT_FALSE(m.is_playing(v)) << c.pitch << " " << c.clip_rate;
    }
}

TEST(Mixer, SlowPitchInterpolatesBetweenSamples) {
    Mixer m;
    auto clip = std::make_shared<SoundClip>();
    clip->samples = {0.f, 0.4f, 0.f};
    m.play(clip, 0.5f);
    auto out = render(m, 6);
    const float expected[] = {0.f, 0.2f, 0.4f, 0.2f, 0.f, 0.f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[2 * i], expected[i], 1e-6f) << i;
}

TEST(Mixer, SetPitchAndStopActOnARunningVoice) {
    Mixer m;
    int a = m.play(constant_clip(0.1f, 100));
    int b = m.play(constant_clip(0.1f, 100), 1.f, true);
    render(m, 10);
    m.set_pitch(a, 3.f);  // 90 samples left: 30 frames
    render(m, 29);
    EXPECT_TRUE(m.is_playing(a));
    render(m, 1);
    EXPECT_FALSE(m.is_playing(a));

    m.stop(b);
    EXPECT_FALSE(m.is_playing(b));
    m.stop(b);          // stopping twice is harmless
    m.set_pitch(b, 2);  // so is re-pitching a voice that is gone
    m.play(constant_clip(0.1f, 100), 1.f, true);
    m.play(constant_clip(0.1f, 100));
    m.stop_all();
    EXPECT_EQ(m.voices_playing(), 0);
    EXPECT_FALSE(m.is_playing(12345));
    EXPECT_EQ(m.play(nullptr), 0);
}

TEST(Mixer, MasterVolumeZeroIsSilentButTimeGoesOn) {
    Mixer m;
    m.set_master_volume(0);
    int v = m.play(constant_clip(0.7f, 100));
    auto out = render(m, 50);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.f; }));
    render(m, 50);
    EXPECT_FALSE(m.is_playing(v));

    m.set_master_volume(0.5f);
    m.play(constant_clip(0.7f, 100));
    EXPECT_FLOAT_EQ(render(m, 1)[0], 0.35f);
    m.set_master_volume(7);
    EXPECT_FLOAT_EQ(m.master_volume(), 1.f);
}

// Below -1 dBFS whatever plays: a full-scale peak distorts on many phones' speakers.
TEST(Mixer, ManyLoudVoicesStayBelowFullScale) {
    for (bool loop : {false, true})
        for (float sign : {1.f, -1.f}) {
            Mixer m;
            for (int i = 0; i < Mixer::max_voices; ++i) m.play(constant_clip(sign, 88200), 1.f, loop, 2.f);
            auto out = render(m, 44100);
            for (float s : out) {
                ASSERT_LT(std::abs(s), 0.89f);  // -1 dBFS
                ASSERT_GT(std::abs(s), 0.f);    // turned down, not muted
            }
            EXPECT_GT(std::abs(out.back()), 0.5f) << "and back up within a second";
        }
}

// The effects' bus turns a crowd of one-shots down and leaves a lone short one as it is.
TEST(Mixer, ACrowdOfEffectsIsTurnedDownALoneTapIsNot) {
    Mixer lone;
    lone.play(constant_clip(0.45f, 441));  // 10 ms
    auto tap = render(lone, 441);
    EXPECT_FLOAT_EQ(tap[0], 0.45f);
    EXPECT_GT(tap[2 * 200], 0.4f) << "its attack passes";

    Mixer crowd;
    for (int i = 0; i < 4; ++i) crowd.play(constant_clip(0.1f, 44100));
    auto out = render(crowd, 44100);
    EXPECT_LT(out[2 * 22050], 0.3f) << "four effects of 0.1 together, half a second on";
    EXPECT_GT(out[2 * 22050], 0.12f);

    Mixer music;
    for (int i = 0; i < 4; ++i) music.play(constant_clip(0.1f, 44100), 1.f, true);
    EXPECT_FLOAT_EQ(render(music, 22051)[2 * 22050], 0.4f) << "loops do not pass the bus";
}

TEST(Mixer, PlayingPastTheVoiceLimitDropsTheOldestOneShotNotTheMusic) {
    Mixer m;
    int music = m.play(constant_clip(0.f, 1000), 1.f, true);
    int first_effect = m.play(constant_clip(0.f, 1000));
    for (int i = 0; i < Mixer::max_voices; ++i) m.play(constant_clip(0.f, 1000));
    EXPECT_EQ(m.voices_playing(), Mixer::max_voices);
    EXPECT_TRUE(m.is_playing(music));
    EXPECT_FALSE(m.is_playing(first_effect));
}

}  // namespace
}  // namespace lb
