#include "platform/sdl2/sdl_audio.h"

#include <SDL.h>

#include <string>

#include "platform/sdl2/alsa_quiet.h"

namespace lb {

void SdlAudio::callback(void* mixer, uint8_t* stream, int bytes) {
    static_cast<Mixer*>(mixer)->render(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

bool SdlAudio::open(Mixer& mixer, int frames) {
    close();
    error_.clear();
    quiet_alsa_errors();  // a missing device is reported once, by the caller, in the game's words
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("no audio subsystem: ") + SDL_GetError();
        return false;
    }
    subsystem_ = true;

    SDL_AudioSpec want{};
    want.freq = mixer.output_rate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = Uint16(frames > 0 && frames <= 8192 ? frames : 1024);
    want.callback = &SdlAudio::callback;
    want.userdata = &mixer;
    // No allowed changes: SDL converts to whatever the device really runs at, so the callback
    // always gets the mixer's own format.
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error_ = std::string("no audio device: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::set_paused(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudio::close() {
    if (device_) {
        SDL_CloseAudioDevice(device_);  // returns once the callback has finished
        device_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

}  // namespace lb
