// Clips named up front are made off the game thread where a worker is allowed, one per step
// where not, and a clip asked for early is never missing.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/audio.h"
#include "engine/engine.h"

namespace lb {
namespace {

struct CountingFactory {
    std::mutex mutex;
    std::vector<std::string> made;
    std::atomic<int> on_caller_thread{0};
    std::thread::id caller = std::this_thread::get_id();

    AudioSystem::ClipFactory factory() {
        return [this](const std::string& name) -> std::shared_ptr<const SoundClip> {
            if (name == "none") return nullptr;
            if (std::this_thread::get_id() == caller) ++on_caller_thread;
            std::lock_guard lock(mutex);
            made.push_back(name);
            auto c = std::make_shared<SoundClip>();
            c->samples.assign(name.size(), 0.25f);  // a clip that tells which name it was made for
            return c;
        };
    }
};

const std::vector<std::string> kNames = {"MenuClick", "LoadingBGM", "none", "CantBuy"};

TEST(AudioPrepare, AWorkerMakesEveryClipOnceOffTheGameThread) {
    CountingFactory f;
    AudioSystem audio(44100, /*worker_thread=*/true);
    audio.set_clip_factory(f.factory());
    audio.prepare(kNames);
    // Asked for at once, before the worker may have come to it: waited for, not made twice.
    auto early = audio.clip("CantBuy");
    ASSERT_TRUE(early);
    EXPECT_EQ(early->samples.size(), std::string("CantBuy").size());
    for (const auto& name : kNames) {
        audio.warm_up_step();  // nothing to do with a worker
        EXPECT_EQ(audio.clip(name) != nullptr, name != "none") << name;
    }
    EXPECT_TRUE(audio.prepared());
    EXPECT_EQ(f.on_caller_thread.load(), 0);
    EXPECT_EQ(f.made.size(), 3u);                    // "none" has no clip, and nothing was made twice
    EXPECT_TRUE(audio.clip("Unlisted") != nullptr);  // names never prepared are still made
}

// The desktop holds the worker until its first frame is up: until then nothing is made but
// what is asked for, and the worker then makes the rest, none twice.
TEST(AudioPrepare, AHeldWorkerMakesNothingUntilLetGo) {
    CountingFactory f;
    AudioSystem audio(44100, /*worker_thread=*/true, /*audible=*/true, /*hold_worker=*/true);
    audio.set_clip_factory(f.factory());
    audio.prepare(kNames);
    for (int i = 0; i < 5; ++i) audio.warm_up_step();
    EXPECT_TRUE(f.made.empty()) << "held: no step makes a clip";
    EXPECT_FALSE(audio.prepared());
    ASSERT_TRUE(audio.clip("MenuClick"));  // asked for while held: made at once
    EXPECT_EQ(f.on_caller_thread.load(), 1);
    audio.start_preparing();
    for (const auto& name : kNames) EXPECT_EQ(audio.clip(name) != nullptr, name != "none") << name;
    EXPECT_TRUE(audio.prepared());
    EXPECT_EQ(f.on_caller_thread.load(), 1) << "the rest off the game thread";
    EXPECT_EQ(f.made, (std::vector<std::string>{"MenuClick", "LoadingBGM", "CantBuy"}));
}

TEST(AudioPrepare, WithoutAWorkerEachStepMakesTheNextClip) {
    CountingFactory f;
    AudioSystem audio(44100, /*worker_thread=*/false);
    audio.set_clip_factory(f.factory());
    audio.prepare(kNames);
    EXPECT_TRUE(f.made.empty());
    audio.clip("LoadingBGM");  // asked for early: made now, and its step is skipped later
    audio.warm_up_step();
    EXPECT_EQ(f.made, (std::vector<std::string>{"LoadingBGM", "MenuClick"}));
    audio.warm_up_step();  // "none": asked, nothing made
    audio.warm_up_step();
    EXPECT_EQ(f.made.back(), "CantBuy");
    EXPECT_TRUE(audio.prepared());
    audio.warm_up_step();
    EXPECT_EQ(f.made.size(), 3u);
}

// Headless without a recording, the board's verifier: nobody hears, so nothing is synthesised,
// with or without a worker, yet what played is still told.
TEST(AudioPrepare, AnAppNobodyHearsMakesNoSoundButSaysWhatPlayed) {
    for (bool worker : {true, false}) {
        CountingFactory f;
        AudioSystem audio(44100, worker, /*audible=*/false);
        audio.set_clip_factory(f.factory());
        audio.prepare(kNames);
        for (int i = 0; i < 5; ++i) audio.warm_up_step();
        EXPECT_TRUE(audio.prepared()) << worker;
        EXPECT_EQ(audio.clip("MenuClick"), nullptr) << worker;
        EXPECT_TRUE(f.made.empty()) << worker;
    }
    CountingFactory f;
    Engine engine(EngineDesc{.worker_threads = false, .audible = false});
    engine.audio().set_clip_factory(f.factory());
    engine.register_scene("S", [](Scene& s) { s.create("Click").add<AudioSource>("MenuClick"); });
    ASSERT_TRUE(engine.load_scene_now("S"));
    engine.scene().find("Click")->get<AudioSource>()->play();
    EXPECT_EQ(engine.audio().count_played("Click"), 1);
    EXPECT_EQ(engine.audio().mixer().voices_playing(), 0);
    EXPECT_TRUE(f.made.empty());
}

}  // namespace
}  // namespace lb
