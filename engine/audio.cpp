/*
 * Turns sound names into clips, ahead of use where it can, and plays them through the mixer for
 * scene objects. prepare() sets the queue; a worker leaves finished clips in made_ under mutex_,
 * and clip() copies them into clips_, which the worker never touches. Without a worker,
 * warm_up_step() works through the same queue by calling clip().
 */
#include "engine/audio.h"

#include <algorithm>

#include "engine/engine.h"

namespace lb {

AudioSystem::~AudioSystem() { stop_worker(); }

void AudioSystem::stop_worker() {
    if (!worker_.joinable()) return;
    {
        // The lock must be released before join(): the worker needs it to store its clip and to
        // see stop_, which it checks only between clips.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    worker_.join();
}

std::shared_ptr<const SoundClip> AudioSystem::clip(const std::string& name) {
    if (!audible_) return nullptr;
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    if (worker_.joinable()) {
        std::unique_lock lock(mutex_);
        const bool queued = std::find(to_prepare_.begin(), to_prepare_.end(), name) != to_prepare_.end();
        // Asked for before the worker came to it: wait (the worker is at most one clip away).
        made_cv_.wait(lock, [&] { return !queued || made_.count(name) || next_to_prepare_ >= to_prepare_.size(); });
        if (auto m = made_.find(name); m != made_.end()) return clips_[name] = m->second;
    }
    std::shared_ptr<const SoundClip> made = factory_ ? factory_(name) : nullptr;
    // A null result is kept too, so a name asked for before a factory is set stays silent
    // afterwards.
    clips_[name] = made;
    return made;
}

void AudioSystem::prepare(std::vector<std::string> names) {
    // With the worker joined, the queue and made_ can be replaced without the lock.
    stop_worker();
    to_prepare_ = std::move(names);
    next_to_prepare_ = 0;
    made_.clear();
    stop_ = false;
    if (!audible_) to_prepare_.clear();
    if (!worker_allowed_ || !factory_ || !audible_ || worker_held_) return;
    start_worker();
}

void AudioSystem::start_preparing() {
    if (!worker_held_) return;
    worker_held_ = false;
    if (!worker_allowed_ || !factory_ || !audible_ || worker_.joinable()) return;
    // The clips made on demand while it was held are skipped, not made twice.
    while (next_to_prepare_ < to_prepare_.size() && clips_.count(to_prepare_[next_to_prepare_])) ++next_to_prepare_;
    start_worker();
}

void AudioSystem::start_worker() {
    worker_ = std::thread([this, factory = factory_] {
        for (;;) {
            std::string name;
            {
                std::lock_guard lock(mutex_);
                if (stop_ || next_to_prepare_ >= to_prepare_.size()) return;
                name = to_prepare_[next_to_prepare_];
            }
            // Runs outside the lock, so clip() and prepared() are not blocked while a long clip is
            // made.
            auto c = factory(name);
            std::lock_guard lock(mutex_);
            made_[name] = std::move(c);
            // Advanced only after the clip is stored, so prepared() cannot report a clip that is
            // still being made.
            ++next_to_prepare_;
            made_cv_.notify_all();
        }
    });
}

void AudioSystem::warm_up_step() {
    if (worker_.joinable() || (worker_allowed_ && worker_held_)) return;
    while (next_to_prepare_ < to_prepare_.size()) {
        // With A, B, C queued and A already in clips_, one call passes A, makes B and leaves the
        // index at 2.
        const std::string& name = to_prepare_[next_to_prepare_++];
        if (!clips_.count(name)) {
            clip(name);
            return;
        }
    }
}

bool AudioSystem::prepared() {
    std::lock_guard lock(mutex_);
    return next_to_prepare_ >= to_prepare_.size();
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
    // Cleared first because clip() may return null, and the source must not keep a stopped voice.
    voice_ = 0;
    // Records the object's name, not the clip's, even when nothing is audible; count_played()
    // matches on it.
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
