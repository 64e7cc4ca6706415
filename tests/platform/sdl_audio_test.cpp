#include "platform/sdl2/sdl_audio.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace lb {
namespace {

// SDL's own drivers stand in for a sound card: "disk" writes what the callback produced to a
// file, an unknown driver name fails to open. SDL reads the driver name when it opens.
class SdlAudioDriver : public ::testing::Test {
protected:
    void use_driver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
};

TEST_F(SdlAudioDriver, CallbackPullsTheMixer) {
    const test::TempFolder folder("lb_sdl_audio");
    const auto path = folder / "disk.raw";
    use_driver("disk");
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);  // no waiting in real time between buffers

    // A one-shot of exactly four buffers: once the mixer has let it go, the callback has pulled
    // at least that much, whatever the machine's load.
    constexpr int buffer = 512;
    Mixer mixer;
    auto clip = std::make_shared<SoundClip>();
    clip->samples.assign(4 * buffer, 0.5f);
    mixer.play(clip);
    SdlAudio audio;
    ASSERT_TRUE(audio.open(mixer, buffer)) << audio.error();
    EXPECT_TRUE(audio.is_open());
    // Bounded only so that a callback that never runs fails instead of hanging.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (mixer.voices_playing() > 0 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    audio.close();
    EXPECT_FALSE(audio.is_open());
    ASSERT_EQ(mixer.voices_playing(), 0) << "the callback never drained the clip";

    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GE(bytes.size(), 4 * buffer * 2 * sizeof(float));
    const float* samples = reinterpret_cast<const float*>(bytes.data());
    EXPECT_FLOAT_EQ(samples[0], 0.5f);
    EXPECT_FLOAT_EQ(samples[1], 0.5f);
}

TEST_F(SdlAudioDriver, NoDeviceIsNotFatal) {
    use_driver("no_such_driver");
    Mixer mixer;
    SdlAudio audio;
    EXPECT_FALSE(audio.open(mixer));
    EXPECT_FALSE(audio.is_open());
    EXPECT_FALSE(audio.error().empty());
    audio.close();  // closing what never opened is harmless

    use_driver("dummy");
    EXPECT_TRUE(audio.open(mixer)) << audio.error();
}

// ALSA's library writes its own error lines on standard error while SDL looks for a card; the
// game says "no sound" once itself, so nothing else may reach standard error.
TEST_F(SdlAudioDriver, AMachineWithoutASoundCardSaysNothingOnStandardError) {
    use_driver("alsa");
    setenv("ALSA_CARD", "lb-no-such-card", 1);  // missing even where the machine has a card
    const test::TempFolder folder("lb_sdl_alsa");
    const auto caught = folder / "stderr.txt";
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int file = ::open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, 2);
    Mixer mixer;
    SdlAudio audio;
    const bool opened = audio.open(mixer);
    audio.close();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(file);
    unsetenv("ALSA_CARD");
    if (opened) GTEST_SKIP() << "ALSA opened a device here";
    std::ifstream in(caught);
    const std::string said{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(said, "") << "the error the game reports instead: " << audio.error();
    EXPECT_FALSE(audio.error().empty());
}

}  // namespace
}  // namespace lb
