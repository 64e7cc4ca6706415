#include "platform/sdl2/sdl_audio.h"

#include <gtest/gtest.h>

#include <chrono>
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
    }
};

TEST_F(SdlAudioDriver, CallbackPullsTheMixer) {
    const auto path = std::filesystem::temp_directory_path() / "lb_sdl_audio_disk.raw";
    std::filesystem::remove(path);
    use_driver("disk");
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);

    Mixer mixer;
    auto clip = std::make_shared<SoundClip>();
    clip->samples.assign(1000, 0.5f);
    mixer.play(clip, 1.f, true);
    SdlAudio audio;
    ASSERT_TRUE(audio.open(mixer, 512)) << audio.error();
    EXPECT_TRUE(audio.is_open());
    // The disk driver runs in real time; wait (generously) until a few buffers are written.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::filesystem::file_size(path) < 4 * 512 * 2 * sizeof(float) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    audio.close();
    EXPECT_FALSE(audio.is_open());

    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GE(bytes.size(), 4 * 512 * 2 * sizeof(float));
    const float* samples = reinterpret_cast<const float*>(bytes.data());
    EXPECT_FLOAT_EQ(samples[0], 0.5f);
    EXPECT_FLOAT_EQ(samples[1], 0.5f);
    std::filesystem::remove(path);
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

}  // namespace
}  // namespace lb
