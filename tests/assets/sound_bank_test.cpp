#include "assets/sounds/sound_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/synth.h"

namespace lb {
namespace {

const std::set<std::string> looping = {"GameBGM", "LoadingBGM", "ScoreSound"};

float peak(const SoundClip& c) {
    float p = 0;
    for (float s : c.samples) p = std::max(p, std::abs(s));
    return p;
}

float largest_step(const SoundClip& c) {
    float d = 0;
    for (size_t i = 1; i < c.samples.size(); ++i) d = std::max(d, std::abs(c.samples[i] - c.samples[i - 1]));
    return d;
}

TEST(SoundBank, EveryGameSoundIsThereAudibleAndOfASensibleLength) {
    const std::vector<std::string> expected = {
        "BoxClick", "WrongClick", "OK",           "Wood",       "BuyAfter",      "Combo",         "ReadySound",
        "GoSound",  "MenuClick",  "CantBuy",      "ScoreSound", "GameOverSound", "GameOverSting", "Stamp",
        "Bomb",     "FeverSound", "ExtremeSound", "GameBGM",    "LoadingBGM"};
    EXPECT_EQ(std::set<std::string>(game_sound_names().begin(), game_sound_names().end()),
              std::set<std::string>(expected.begin(), expected.end()));
    EXPECT_EQ(game_sound_names().size(), expected.size());

    for (const std::string& name : game_sound_names()) {
        SCOPED_TRACE(name);
        auto clip = make_game_sound(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->sample_rate, 44100);
        EXPECT_GT(peak(*clip), 0.3f);
        EXPECT_LE(peak(*clip), 0.9f);  // headroom for the mix
        EXPECT_EQ(game_sound_loops(name), looping.count(name) == 1);
        const bool music = name.ends_with("BGM");
        if (music) {
            EXPECT_GE(clip->seconds(), 8.f);
            EXPECT_LE(clip->seconds(), 16.5f);
        } else {
            EXPECT_GE(clip->seconds(), 0.02f);
            EXPECT_LE(clip->seconds(), 2.f);
        }
        if (game_sound_loops(name)) {
            // No click at the seam: the jump from the last sample to the first is no bigger
            // than the largest step inside the loop.
            EXPECT_LE(std::abs(clip->samples.front() - clip->samples.back()), largest_step(*clip));
        } else {
            // One-shots start and end quietly, so a restart or an end makes no click.
            EXPECT_LT(std::abs(clip->samples.front()), 0.05f);
            EXPECT_LT(std::abs(clip->samples.back()), 0.01f);
        }
    }
}

TEST(SoundBank, NoTwoSoundsAreAlike) {
    const auto& names = game_sound_names();
    for (size_t i = 0; i < names.size(); ++i) {
        for (size_t j = i + 1; j < names.size(); ++j) {
            auto a = make_game_sound(names[i]), b = make_game_sound(names[j]);
            // Mean absolute difference over the common start, relative to the louder sound.
            size_t n = std::min(a->samples.size(), b->samples.size());
            double diff = 0, level = 0;
            for (size_t k = 0; k < n; ++k) {
                diff += std::abs(a->samples[k] - b->samples[k]);
                level += std::max(std::abs(a->samples[k]), std::abs(b->samples[k]));
            }
            EXPECT_GT(diff, 0.2 * level) << names[i] << " vs " << names[j];
        }
    }
}

// No sound carries an offset, and the music and the game-over jingle carry next to nothing
// below 40 Hz (a phone's speaker only moves there; it costs the mix headroom and gives no tone).
TEST(SoundBank, NoOffsetAndNoRumbleBelow40Hz) {
    auto rms = [](const SoundClip& c) {
        double sum = 0;
        for (float x : c.samples) sum += double(x) * x;
        return std::sqrt(sum / double(std::max<size_t>(c.samples.size(), 1)));
    };
    for (const std::string& name : game_sound_names()) {
        SCOPED_TRACE(name);
        auto clip = make_game_sound(name);
        double mean = 0;
        for (float x : clip->samples) mean += x;
        mean /= double(clip->samples.size());
        EXPECT_LT(std::abs(mean), 0.002) << "an offset";
        if (name.ends_with("BGM") || name == "GameOverSound") {
            SoundClip low = *clip;  // what four poles at 40 Hz let through
            for (int i = 0; i < 4; ++i) synth::lowpass(low, 40);
            EXPECT_LT(rms(low) / rms(*clip), 0.04) << "rumble";
        }
    }
}

// A busy moment of play: the music, a tap eight times a second each with its combo sparkle, the
// cleared chime, pack knocks and a coin. The levels leave the sum under the mixer's limit (0.8)
// nearly all the time, so its limiter seldom has to act.
TEST(SoundBank, ABusyMomentOfPlayStaysUnderTheLimiter) {
    const int rate = 44100, n = rate * 8;
    std::vector<float> mix(size_t(n), 0.f);
    auto bgm = make_game_sound("GameBGM");
    for (int i = 0; i < n; ++i) mix[size_t(i)] += bgm->samples[size_t(i) % bgm->samples.size()];
    auto put = [&](const char* name, double first, double every) {
        auto c = make_game_sound(name);
        for (double t = first; t < 8; t += every) {
            const size_t at = size_t(t * rate);
            for (size_t i = 0; i < c->samples.size() && at + i < mix.size(); ++i) mix[at + i] += c->samples[i];
        }
    };
    put("BoxClick", 0, 0.125);
    put("Combo", 0.01, 0.125);
    put("OK", 0.3, 0.9);
    put("Wood", 0.2, 0.5);
    put("BuyAfter", 0.6, 1.3);
    const long over = std::count_if(mix.begin(), mix.end(), [](float x) { return std::abs(x) > 0.8f; });
    EXPECT_LT(double(over) / n, 0.005) << over << " of " << n << " samples over the limit";
}

TEST(SoundBank, SoundsAreMadeOnceAndTheSameEveryTime) {
    EXPECT_EQ(make_game_sound("OK"), make_game_sound("OK"));
    EXPECT_EQ(synthesise_game_sound("Bomb")->samples, make_game_sound("Bomb")->samples);
    EXPECT_EQ(make_game_sound("NoSuchSound"), nullptr);
    EXPECT_EQ(synthesise_game_sound(""), nullptr);
    EXPECT_FALSE(game_sound_loops("NoSuchSound"));
}

}  // namespace
}  // namespace lb
