// Sound objects: an AudioSource on a scene object, found by the object's name.
//
// The AudioSystem holds the mixer and the library of synthesised clips; sources play through it.
// It keeps a record of what played (frame, name) so tests and the headless shell can ask.
//
// Making a clip can take longer than a frame (the title music), so the app names its clips up
// front with prepare(): where the shell allows a worker thread they are made there while the
// intro plays, otherwise one per warm_up_step() on the game thread. A clip asked for before its
// turn is made (or waited for) at once, so nothing is ever missing. A shell may hold the worker
// back until start_preparing() (the desktop, until its first frame is up: the intro is silent
// at first); meanwhile a clip asked for is made at once, and the sounds are the same either way.
//
// An app nobody will hear (headless without a recording, the board's verifier) makes no clip at
// all: sources still say what they played, but no sound is synthesised or mixed.
#pragma once
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/mixer.h"
#include "engine/scene.h"

namespace lb {

class AudioSystem {
public:
    using ClipFactory = std::function<std::shared_ptr<const SoundClip>(const std::string&)>;
    explicit AudioSystem(int rate = 44100, bool worker_thread = true, bool audible = true, bool hold_worker = false)
        : mixer_(rate), audible_(audible), worker_allowed_(worker_thread), worker_held_(hold_worker) {}
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;
    Mixer& mixer() { return mixer_; }
    // Clips are made on first use and kept for the life of the app. The factory must be safe to
    // call from another thread when prepare() is used with a worker.
    void set_clip_factory(ClipFactory f) { factory_ = std::move(f); }
    // Null for a name the factory does not know, and for every name when nobody will hear.
    std::shared_ptr<const SoundClip> clip(const std::string& name);
    bool audible() const { return audible_; }
    // Makes these clips ahead of use: on the worker thread, or one per warm_up_step().
    void prepare(std::vector<std::string> names);
    void warm_up_step();
    // Lets a held worker go (see above); nothing when none is held.
    void start_preparing();
    // Every prepared clip is made.
    bool prepared();
    void set_master_volume(float v) { mixer_.set_master_volume(v); }
    float master_volume() const { return mixer_.master_volume(); }

    struct Played {
        long long frame;
        std::string name;
    };
    void record(long long frame, const std::string& name) {
        if (record_) played_.push_back({frame, name});
    }
    const std::vector<Played>& played() const { return played_; }
    int count_played(const std::string& name) const;
    void set_recording(bool on) { record_ = on; }

private:
    void stop_worker();
    void start_worker();

    Mixer mixer_;
    ClipFactory factory_;
    std::map<std::string, std::shared_ptr<const SoundClip>> clips_;
    std::vector<Played> played_;
    bool record_ = true;

    bool audible_;
    bool worker_allowed_;
    bool worker_held_;
    std::vector<std::string> to_prepare_;
    size_t next_to_prepare_ = 0;                                    // under mutex_ while the worker runs
    std::map<std::string, std::shared_ptr<const SoundClip>> made_;  // by the worker, under mutex_
    std::mutex mutex_;
    std::condition_variable made_cv_;
    bool stop_ = false;
    std::thread worker_;
};

class AudioSource : public ComponentOf<AudioSource> {
public:
    AudioSource() = default;
    explicit AudioSource(std::string clip, bool loop = false) : clip(std::move(clip)), loop(loop) {}
    AudioSource(const AudioSource& o)
        : ComponentOf<AudioSource>(o), clip(o.clip), loop(o.loop), volume(o.volume), pitch_(o.pitch_) {}
    ~AudioSource() override;

    std::string clip;
    bool loop = false;
    float volume = 1;

    void play();  // from the start; a sound played again restarts
    void stop();
    bool is_playing() const;
    float pitch() const { return pitch_; }
    void set_pitch(float p);

private:
    float pitch_ = 1;
    int voice_ = 0;
};

}  // namespace lb
