// The one-shots' bus compressor.
//
// In play a tap sounds several times a second, each with its sparkle, and their sum would stand
// far above the music; on the title a tap is rare. The bus follows the effects' level slowly
// (about 30 ms to rise, 300 ms to let go), so a lone tap's attack passes as it was made and
// stays crisp, while a crowd of taps is turned down as a whole (3:1 above the threshold).
// Music and other loops do not pass through it.
#pragma once

namespace lb {

class EffectsBus {
public:
    static constexpr float threshold = 0.12f;  // followed level where turning down begins
    static constexpr float ratio = 3;

    explicit EffectsBus(int output_rate);
    float process(float x);       // one sample of the effects' sum
    void rest(long long frames);  // the level lets go as over silence

private:
    float attack_, release_;
    float level_ = 0;
};

}  // namespace lb
