// The desktop audio backend: an SDL audio device whose callback pulls the mixer.
//
// The desktop shell opens it after creating the engine and closes it (or lets it go) before the
// engine's mixer goes away. The callback runs on SDL's audio thread; the mixer's own lock keeps
// it apart from the game thread. A machine without a sound device is not an error: open()
// returns false (error() says why, for the shell to log) and the game runs silent.
#pragma once
#include <cstdint>
#include <string>

#include "engine/mixer.h"

namespace lb {

class SdlAudio {
public:
    SdlAudio() = default;
    ~SdlAudio() { close(); }
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the default output at the mixer's rate, float32 stereo, `frames` per callback.
    bool open(Mixer& mixer, int frames = 1024);
    void close();
    bool is_open() const { return device_ != 0; }
    const std::string& error() const { return error_; }
    // Stops pulling while the app is in the background; the voices wait where they are.
    void set_paused(bool paused);

private:
    static void callback(void* mixer, uint8_t* stream, int bytes);
    uint32_t device_ = 0;
    bool subsystem_ = false;
    std::string error_;
};

}  // namespace lb
