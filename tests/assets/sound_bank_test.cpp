#include "assets/sounds/sound_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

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
        "BoxClick", "WrongClick", "OK",        "Wood",          "BuyAfter", "Combo", "ReadySound",  "GoSound",      "MenuClick",
        "CantBuy",  "ScoreSound", "GameOverSound", "GameOverSting", "Stamp",     "Bomb",     "FeverSound", "ExtremeSound", "GameBGM", "LoadingBGM"};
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

TEST(SoundBank, SoundsAreMadeOnceAndTheSameEveryTime) {
    EXPECT_EQ(make_game_sound("OK"), make_game_sound("OK"));
    EXPECT_EQ(synthesise_game_sound("Bomb")->samples, make_game_sound("Bomb")->samples);
    EXPECT_EQ(make_game_sound("NoSuchSound"), nullptr);
    EXPECT_EQ(synthesise_game_sound(""), nullptr);
    EXPECT_FALSE(game_sound_loops("NoSuchSound"));
}

}  // namespace
}  // namespace lb
