// Start-up cost of the synthesised sounds, and the mixer's cost per audio callback.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "assets/sounds/sound_bank.h"
#include "engine/mixer.h"

namespace {

void BM_SynthesiseAllGameSounds(benchmark::State& state) {
    size_t samples = 0;
    for (auto _ : state) {
        samples = 0;
        for (const std::string& name : lb::game_sound_names()) {
            auto clip = lb::synthesise_game_sound(name);
            samples += clip->samples.size();
            benchmark::DoNotOptimize(clip);
        }
    }
    state.counters["MiB_held"] = double(samples * sizeof(float)) / (1024.0 * 1024.0);  // what the library keeps
}
BENCHMARK(BM_SynthesiseAllGameSounds)->Unit(benchmark::kMillisecond);

void BM_SynthesiseOneSound(benchmark::State& state, const char* name) {
    for (auto _ : state) benchmark::DoNotOptimize(lb::synthesise_game_sound(name));
}
BENCHMARK_CAPTURE(BM_SynthesiseOneSound, GameBGM, "GameBGM")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesiseOneSound, LoadingBGM, "LoadingBGM")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesiseOneSound, BoxClick, "BoxClick")->Unit(benchmark::kMicrosecond);

// A busy moment of play: the music, pitched up a level, under seven effects at odd pitches.
void BM_MixerRender512Frames8Voices(benchmark::State& state) {
    lb::Mixer mixer;
    mixer.play(lb::make_game_sound("GameBGM"), 1.05f, true);
    const char* effects[] = {"BoxClick", "Combo", "OK", "Wood", "BuyAfter", "FeverSound", "ExtremeSound"};
    std::vector<std::shared_ptr<const lb::SoundClip>> clips;
    for (const char* e : effects) clips.push_back(lb::make_game_sound(e));
    for (size_t i = 0; i < clips.size(); ++i) mixer.play(clips[i], 1.f + 0.013f * float(i), true);  // looped: always 8
    std::vector<float> out(2 * 512);
    for (auto _ : state) {
        mixer.render(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixerRender512Frames8Voices);

}  // namespace
