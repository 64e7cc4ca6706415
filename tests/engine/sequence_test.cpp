// Timed sequences and delayed calls: the frame they resume on at a fixed frame time, standing
// still at time scale 0, ending with their component's object, and sequences that start or stop
// other sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tests/engine/engine_fixture.h"

namespace lb::engine_test {
namespace {

// Adds nothing of its own: the tests need only the sequence and delayed-call functions that a
// component already has.
class Host : public ComponentOf<Host> {};

using Frames = std::vector<long long>;

// As a local in a sequence, it is destroyed when the body finishes and also when the suspended
// sequence is dropped, so the flag tells that the sequence is gone, not that it ran to its end.
// The flag must outlive the sequence.
struct SetOnExit {
    bool* flag;
    ~SetOnExit() { *flag = true; }
};

// The arguments are copied into the coroutine but the pointers still refer to the caller's
// objects, which must live until the sequence ends. An ended flag with no mark means it was
// dropped during the wait.
Task mark_after(double seconds, const Engine* engine, Frames* marks, bool* ended) {
    SetOnExit guard{ended};
    co_await wait_seconds(seconds);
    marks->push_back(engine->time().frame);
}

// A sequence and a delayed call, both waiting `seconds` from now, on `host`.
struct Waits {
    // Both waits write here through pointers, so the struct must stay in place while either is
    // pending.
    Frames sequence, delayed;
    bool sequence_ended = false;
    std::weak_ptr<int> delayed_capture;

    void start_on(Component& host, double seconds) {
        host.start(mark_after(seconds, &host.engine(), &sequence, &sequence_ended));
        // The callback carries the only lasting reference to the token, since the local one goes
        // on return. Once delayed_capture expires, the callback itself has been freed, not merely
        // skipped.
        auto token = std::make_shared<int>(0);
        delayed_capture = token;
        host.invoke_after(seconds, [this, token, e = &host.engine()] { delayed.push_back(e->time().frame); });
    }
};

Host& load_host(Harness& h) {
    h.load("Main", [](Scene& s) {
        auto& outer = s.create("Outer");
        s.create("Host", &outer).add<Host>();
    });
    return *h.scene().find("Host")->get<Host>();
}

TEST(Sequences, ResumeOnTheFrameTheirWaitEnds) {
    struct Case {
        double seconds;
        long long frames_later;
    };
    // At 60 frames a second a wait ends on the first frame at or past its time: 0.5 - 1e-4 s is
    // 29.994 frames and gives 30, 0.5 + 1e-4 s is 30.006 and gives 31. A wait of 0 still takes one
    // frame. The exact multiples must not slip a frame through rounding in the summed clock, hence
    // also the late start at frame 600.
    const Case cases[] = {
        {0.5, 30}, {1.0, 60},        {0.25, 15},       {0.1, 6},    {kFrame, 1},
        {0, 1},    {0.5 - 1e-4, 30}, {0.5 + 1e-4, 31}, {10.0, 600},
    };
    for (const Case& c : cases)
        for (int start_frame : {1, 600}) {
            SCOPED_TRACE(::testing::Message() << c.seconds << " s from frame " << start_frame);
            Harness h;
            Host& host = load_host(h);
            h.step(start_frame);
            Waits waits;
            waits.start_on(host, c.seconds);
            h.step(int(c.frames_later) - 1);
            EXPECT_TRUE(waits.sequence.empty());
            EXPECT_TRUE(waits.delayed.empty());
            // One step more than needed, so that a wait firing twice would show as a second entry.
            h.step(2);
            EXPECT_EQ(waits.sequence, Frames{start_frame + c.frames_later});
            EXPECT_EQ(waits.delayed, Frames{start_frame + c.frames_later});
            EXPECT_FALSE(host.has_sequences());
        }
}

TEST(Sequences, StandStillAtTimeScaleZeroAndGoOnAfterwards) {
    Harness h;
    Host& host = load_host(h);
    h.step();
    Waits waits;
    waits.start_on(host, 0.5);
    h.step(10);
    h.engine.time().time_scale = 0;
    h.step(100);
    EXPECT_TRUE(waits.sequence.empty());
    EXPECT_TRUE(waits.delayed.empty());
    h.engine.time().time_scale = 1;
    h.step(19);
    EXPECT_TRUE(waits.sequence.empty());
    h.step();
    // The frame number goes on while time stands still: 1 at the start, 10 frames of waiting, 100
    // frozen and the remaining 20 make 131.
    EXPECT_EQ(waits.sequence, Frames{131});
    EXPECT_EQ(waits.delayed, Frames{131});
}

Task blink_like(const Engine* engine, double* ended_at) {
    // Six waits of 0.3 s and one of 0.2 s make 2.0 s. At 5 fps each 0.3 s wait rounded up to whole
    // frames would take 0.4 s and the total would be 2.6 s, so a wait has to count from when the
    // one before was due, not from the frame it resumed on.
    for (int i = 0; i < 6; ++i) co_await wait_seconds(0.3);
    co_await wait_seconds(0.2);
    *ended_at = engine->time().clock;
}

// Seven waits in a row end within one frame of their sum at any frame length, and a single
// long frame in the middle is made up by the waits after it.
TEST(Sequences, WaitsInARowKeepToTheirSum) {
    for (double fps : {5.0, 7.0, 24.0, 60.0, 144.0})
        for (int long_frame_at : {-1, 3, 40}) {
            SCOPED_TRACE(::testing::Message() << fps << " fps, long frame at " << long_frame_at);
            Harness h;
            Host& host = load_host(h);
            h.step();
            double ended_at = -1;
            const double started = h.engine.time().clock;
            host.start(blink_like(&h.engine, &ended_at));
            // Two seconds at 144 fps are 288 frames, so the 2000 only stops a sequence that never
            // ends. At 5 and 7 fps the run is over before frame 40, and that long frame does not
            // occur.
            for (int frame = 0; frame < 2000 && ended_at < 0; ++frame)
                h.engine.step({}, frame == long_frame_at ? Time::kMaxFrame : 1.0 / fps);
            ASSERT_GE(ended_at, 0);
            EXPECT_GE(ended_at - started, 2.0 - 1e-6);
            // The allowance is one ordinary frame even in the runs with a long one, so the later
            // waits must absorb its overshoot.
            EXPECT_LT(ended_at - started, 2.0 + std::min(1.0 / fps, Time::kMaxFrame) + 1e-6);
        }
}

// The host's object goes while both waits are pending; each case destroys it a different way.
TEST(Sequences, EndWithTheirObject) {
    struct Case {
        const char* name;
        const char* destroyed;
        long long in_frame;  // the wait ends in frame 30
    };
    const Case cases[] = {
        {"host destroyed before the wait ends", "Host", 10},
        {"host's parent destroyed", "Outer", 10},
        {"host destroyed in the frame the wait ends", "Host", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        auto journal = std::make_shared<Journal>();
        h.load("Main", [&](Scene& s) {
            // Ticks before the host, so a destroy in frame 30 comes before the sequences resume.
            s.create("Killer").add<Probe>(journal, "K").when_ticked =
                in_frame(c.in_frame, [&](Probe& p) { p.scene().destroy(*p.scene().find(c.destroyed)); });
            auto& outer = s.create("Outer");
            s.create("Host", &outer).add<Host>();
        });
        // Taken while the object exists; the reference turns false once it is destroyed, where a
        // plain pointer would dangle.
        ObjRef host_object = h.scene().find("Host");
        Waits waits;
        // Started in frame 0, before the first step, so 0.5 s ends in frame 30.
        waits.start_on(*host_object->get<Host>(), 0.5);
        h.step(40);
        EXPECT_FALSE(host_object);
        EXPECT_TRUE(waits.sequence.empty());
        // Ended although nothing was marked: the suspended sequence was destroyed, and its locals
        // with it, without being resumed.
        EXPECT_TRUE(waits.sequence_ended);
        EXPECT_TRUE(waits.delayed.empty());
        EXPECT_TRUE(waits.delayed_capture.expired());
    }
}

Task destroy_own_object_then_wait(Component* self, Frames* marks) {
    co_await next_frame();
    self->scene().destroy(self->object());
    // The destroy must not free the running sequence or its component under it: the body goes on,
    // still using self, up to the next wait, and is dropped there. The -1 would show that it had
    // been resumed after that.
    marks->push_back(self->engine().time().frame);
    co_await next_frame();
    marks->push_back(-1);
}

TEST(Sequences, SequenceThatDestroysItsOwnObjectEnds) {
    Harness h;
    Host& host = load_host(h);
    ObjRef object = &host.object();
    Frames marks;
    host.start(destroy_own_object_then_wait(&host, &marks));
    h.step(5);
    EXPECT_FALSE(object);
    EXPECT_EQ(marks, Frames{1});
}

void note(Journal* journal, const Engine& engine, const std::string& what) {
    journal->push_back(what + "@" + std::to_string(engine.time().frame));
}

Task inner_steps(const Engine* engine, Journal* journal) {
    note(journal, *engine, "inner begins");
    co_await wait_seconds(0.2);
    note(journal, *engine, "inner ends");
}

Task outer_steps(Component* self, Journal* journal) {
    co_await wait_seconds(0.1);
    note(journal, self->engine(), "outer starts inner");
    // The component is in the middle of resuming its sequences here, so start has to cope with a
    // new one being added at that moment.
    self->start(inner_steps(&self->engine(), journal));
    note(journal, self->engine(), "outer goes on");
    co_await next_frame();
    note(journal, self->engine(), "outer ends");
}

TEST(Sequences, SequenceStartsAnotherThatRunsAtOnceUpToItsFirstWait) {
    Harness h;
    Host& host = load_host(h);
    h.step();
    Journal journal;
    host.start(outer_steps(&host, &journal));
    h.step(30);
    // Begun in frame 1, the outer wait of 0.1 s is 6 frames and ends in 7. The inner one begins
    // inside the start call, before the outer goes on, and its 0.2 s are 12 frames, ending in 19.
    EXPECT_EQ(journal,
              (Journal{"outer starts inner@7", "inner begins@7", "outer goes on@7", "outer ends@8", "inner ends@19"}));
    EXPECT_FALSE(host.has_sequences());
}

Task wait_then_note(double seconds, const Engine* engine, Journal* journal, const char* what, bool* ended) {
    SetOnExit guard{ended};
    co_await wait_seconds(seconds);
    note(journal, *engine, what);
}

Task stop_all_then_start_fresh(Component* self, Journal* journal, bool* ended, bool* fresh_ended) {
    SetOnExit guard{ended};
    co_await next_frame();
    // The call returns and the body runs on to its next wait, where it is dropped. Only what
    // existed at the stop is affected, so the sequence started on the next line survives.
    self->stop_all_sequences();
    self->start(wait_then_note(0.1, &self->engine(), journal, "fresh", fresh_ended));
    co_await next_frame();
    note(journal, self->engine(), "stopper resumed");
}

// Stopping every sequence of a component from inside one of them stops that one too; a sequence
// started after the stop runs.
TEST(Sequences, StopAllFromInsideASequence) {
    Harness h;
    Host& host = load_host(h);
    h.step();
    Journal journal;
    bool victim_ended = false, stopper_ended = false, fresh_ended = false;
    host.start(wait_then_note(0.05, &h.engine, &journal, "victim", &victim_ended));
    host.start(stop_all_then_start_fresh(&host, &journal, &stopper_ended, &fresh_ended));
    host.invoke_after(0.05, [&] { note(&journal, h.engine, "delayed call"); });
    h.step(20);
    // The stopper acts in frame 2, and the fresh wait of 6 frames ends in 8. The victim and the
    // delayed call were both due in frame 4 and are missing, so stopping the sequences cancels
    // delayed calls too.
    EXPECT_EQ(journal, (Journal{"fresh@8"}));
    // The victim and the stopper ended by being dropped, the fresh one by finishing; the flags
    // alone do not tell these apart, the journal does.
    EXPECT_TRUE(victim_ended);
    EXPECT_TRUE(stopper_ended);
    EXPECT_TRUE(fresh_ended);
    EXPECT_FALSE(host.has_sequences());
}

}  // namespace
}  // namespace lb::engine_test
