#include "engine/audio.h"

#include <algorithm>

#include "engine/engine.h"

namespace lb {

std::shared_ptr<const SoundClip> AudioSystem::clip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    std::shared_ptr<const SoundClip> made = factory_ ? factory_(name) : nullptr;
    clips_[name] = made;
    return made;
}

int AudioSystem::count_played(const std::string& name) const {
    return int(std::count_if(played_.begin(), played_.end(), [&](const Played& p) { return p.name == name; }));
}

// A source that goes (its scene unloads) takes its sound with it.
AudioSource::~AudioSource() {
    if (voice_) engine().audio().mixer().stop(voice_);
}

void AudioSource::play() {
    auto& audio = engine().audio();
    if (voice_) audio.mixer().stop(voice_);
    voice_ = 0;
    audio.record(engine().time().frame, object().name);
    if (auto c = audio.clip(clip)) voice_ = audio.mixer().play(c, pitch_, loop, volume);
}

void AudioSource::stop() {
    if (voice_) engine().audio().mixer().stop(voice_);
    voice_ = 0;
}

bool AudioSource::is_playing() const { return voice_ && engine().audio().mixer().is_playing(voice_); }

void AudioSource::set_pitch(float p) {
    pitch_ = p;
    if (voice_) engine().audio().mixer().set_pitch(voice_, p);
}

}  // namespace lb
