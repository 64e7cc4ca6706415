/*
 * Checks WAV files byte by byte, and the recorder that fills them from a Mixer. Files go to a
 * temporary folder and are read back whole, then small little-endian readers pick out header
 * fields and samples by offset. One test hands samples straight to write_wav; the other pulls a
 * looping clip through AudioRecorder in frame-sized steps, then lets render_to_wav draw from the
 * same mixer.
 */
#include "platform/headless/wav_writer.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace lb {
namespace {

std::vector<uint8_t> read_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Each byte is widened before its shift, so a high top byte cannot overflow a signed int. The
// caller makes sure that four bytes exist at the offset.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
int16_t s16(const std::vector<uint8_t>& b, size_t at) { return int16_t(uint16_t(b[at] | b[at + 1] << 8)); }

class WavWriter : public ::testing::Test {
protected:
    test::TempFolder dir{"lb_wav"};
};

TEST_F(WavWriter, WritesA16BitPcmFileWithClampedSamples) {
    const auto path = dir / "x.wav";
    ASSERT_TRUE(write_wav(path.string(), {0.f, 0.5f, -0.5f, 2.f, -2.f, 1.f}, 2, 22050));
    auto b = read_bytes(path);
    ASSERT_EQ(b.size(), 44u + 12u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    // The RIFF size leaves out the first 8 bytes: 56 - 8 = 48.
    EXPECT_EQ(u32(b, 4), 36u + 12u);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(b[22], 2);                // channels
    EXPECT_EQ(u32(b, 24), 22050u);      // rate
    EXPECT_EQ(u32(b, 28), 22050u * 4);  // bytes per second
    EXPECT_EQ(b[34], 16);               // bits
    EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    EXPECT_EQ(u32(b, 40), 12u);
    // 0.5 * 32767 = 16383.5 rounds away from zero to 16384, and 2 and -2 clamp to full scale.
    const int16_t expected[] = {0, 16384, -16384, 32767, -32767, 32767};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s16(b, 44 + 2 * size_t(i)), expected[i]) << i;

    EXPECT_FALSE(write_wav((dir / "no" / "such" / "dir.wav").string(), {0.f}, 1, 44100));
}

TEST_F(WavWriter, RecorderPullsExactlyTheRunsLengthAtAnyFrameTime) {
    Mixer mixer;
    auto clip = std::make_shared<SoundClip>();
    clip->samples.assign(44100, 0.25f);
    mixer.play(clip, 1.f, true);

    AudioRecorder recorder(mixer);
    for (int frame = 0; frame < 60; ++frame) recorder.pull_seconds(1.0 / 60);    // 735 frames each
    // Dropping the quarter each time would lose 144 * 0.25 = 36 frames of the second.
    for (int frame = 0; frame < 144; ++frame) recorder.pull_seconds(1.0 / 144);  // 306.25: the quarters carry
    EXPECT_EQ(recorder.samples().size(), 2u * 44100 * 2);
    EXPECT_DOUBLE_EQ(recorder.seconds(), 2.0);
    EXPECT_FLOAT_EQ(recorder.samples().back(), 0.25f);

    const auto path = dir / "run.wav";
    ASSERT_TRUE(recorder.write(path.string()));
    EXPECT_EQ(read_bytes(path).size(), 44u + 2 * 2 * 44100 * 2);
    recorder.clear();
    EXPECT_TRUE(recorder.samples().empty());

    ASSERT_TRUE(render_to_wav(mixer, 0.5, (dir / "half.wav").string()));
    EXPECT_EQ(read_bytes(dir / "half.wav").size(), 44u + 2 * 2 * 22050);
}

}  // namespace
}  // namespace lb
