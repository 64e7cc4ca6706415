// The order of a component's life: creation of a whole scene before any start, start before the
// first tick, start_order among starts of one frame, spawned copies, hidden objects, destruction
// during the ticks and scene loads that keep some objects.
#include <gtest/gtest.h>

#include "tests/engine/engine_fixture.h"

namespace lb::engine_test {
namespace {

using Lifecycle = EngineTest;

// Creation calls are stamped frame 0 because loading runs them before any step; the starts, ticks
// and late ticks follow in frame 1.
TEST_F(Lifecycle, SceneIsCreatedWholeThenStartedByOrderThenTicked) {
    auto journal = std::make_shared<Journal>();
    bool saw_last_object_at_first_creation = false;
    load("Main", [&](Scene& s) {
        auto& a = s.create("A").add<Probe>(journal, "A");
        // The hook is set after add() has returned, and C does not exist yet at this point. It can
        // still run and find C with both components because on_create waits until the builder
        // lambda has finished.
        a.when_created = [&](Probe& p) {
            auto* c = p.scene().find("C");
            saw_last_object_at_first_creation = c && c->components().size() == 2;
        };
        // Start orders are -1 for B, 2 for C1 and the default for A and C2, which lies between
        // them. The expected starts are therefore B, A, C2, C1, with the tie between A and C2
        // settled by creation order.
        s.create("B").add<Probe>(journal, "B").start_order = -1;
        auto& c = s.create("C");
        c.add<Probe>(journal, "C1").start_order = 2;
        c.add<Probe>(journal, "C2");
    });
    EXPECT_TRUE(saw_last_object_at_first_creation);
    EXPECT_EQ(*journal, (Journal{"A create@0", "B create@0", "C1 create@0", "C2 create@0"}));

    journal->clear();
    step();
    // start_order sorts the starts alone: ticks and late ticks go back to creation order, A, B,
    // C1, C2. The late pass begins after the last tick, so a late_tick can rely on the other
    // components having ticked.
    EXPECT_EQ(*journal, (Journal{"B start@1", "A start@1", "C2 start@1", "C1 start@1",  //
                                 "A tick@1", "B tick@1", "C1 tick@1", "C2 tick@1",      //
                                 "A late@1", "B late@1", "C1 late@1", "C2 late@1"}));
    journal->clear();
    step();
    EXPECT_TRUE(lines_with(*journal, "start").empty());
    EXPECT_EQ(lines_with(*journal, "tick").size(), 4u);
}

// Frames 1 to 3 run with the objects hidden, frame 4 starts them, frames 5 and 6 run with Panel
// hidden again, and frame 7 shows it once more.
TEST_F(Lifecycle, HiddenObjectsStartAndTickOnlyOnceShown) {
    auto journal = std::make_shared<Journal>();
    load("Main", [&](Scene& s) {
        auto& shower = s.create("Shower").add<Probe>(journal, "S");
        // The objects are shown from a tick, when the start pass of frame 3 is already over. Their
        // starts have to wait for frame 4, and an unstarted component gets neither tick nor late
        // tick.
        shower.when_ticked = in_frame(3, [](Probe& p) {
            p.scene().find("Panel")->set_active(true);
            p.scene().find("Other")->set_active(true);
        });
        auto& panel = s.create("Panel");
        panel.set_active(false);
        // X and Y hang under Panel with orders 3 and 1, while Z sits on another object with order
        // 2. The expected Y, Z, X shows that starts are sorted across the whole scene, not parent
        // by parent.
        s.create("X", &panel).add<Probe>(journal, "X").start_order = 3;
        s.create("Y", &panel).add<Probe>(journal, "Y").start_order = 1;
        auto& other = s.create("Other");
        other.set_active(false);
        other.add<Probe>(journal, "Z").start_order = 2;
    });
    // Drops what the load wrote, so the checks for "X " and "Z " below see lines from the steps
    // alone.
    journal->clear();
    step(3);
    // Shown during frame 3 by an earlier object: not started yet, so no tick in that frame.
    EXPECT_TRUE(lines_with(*journal, "X ").empty());
    EXPECT_TRUE(lines_with(*journal, "Z ").empty());

    journal->clear();
    step();
    EXPECT_EQ(lines_with(*journal, "start"), (Journal{"Y start@4", "Z start@4", "X start@4"}));
    EXPECT_EQ(lines_with(*journal, "X "), (Journal{"X start@4", "X tick@4", "X late@4"}));

    // Hiding the parent is enough to silence X and Y, although their own active flags are
    // untouched; Z under Other goes on ticking in frames 5 and 6.
    scene().find("Panel")->set_active(false);
    journal->clear();
    step(2);
    EXPECT_TRUE(lines_with(*journal, "X ").empty());
    EXPECT_TRUE(lines_with(*journal, "Y ").empty());
    EXPECT_EQ(lines_with(*journal, "Z tick").size(), 2u);

    scene().find("Panel")->set_active(true);
    journal->clear();
    step();
    EXPECT_EQ(lines_with(*journal, "X "), (Journal{"X tick@7", "X late@7"}));  // started once only
}

// The template is hidden and has a child, so this also covers copying a subtree, showing the copy
// and leaving the template as it was.
TEST_F(Lifecycle, SpawnedCopyIsCreatedAtOnceAndStartedBeforeItsFirstTick) {
    auto journal = std::make_shared<Journal>();
    ObjRef copy;
    Journal at_spawn;
    load("Main", [&](Scene& s) {
        auto& spawner = s.create("Spawner").add<Probe>(journal, "S");
        spawner.when_ticked = in_frame(2, [&](Probe& p) {
            // Remembers a count instead of an iterator, because the create lines written during
            // spawn() may make the vector reallocate.
            size_t before = journal->size();
            copy = &p.scene().spawn(*p.scene().find("Crate"), {5, 0, 0});
            // Taken straight after spawn() returns, so it proves that on_create of the copy and of
            // its child ran inside the call, parent first.
            at_spawn.assign(journal->begin() + long(before), journal->end());
        });
        auto& crate = s.create("Crate", nullptr, {-3, 0, 0});
        crate.set_active(false);
        crate.add<Probe>(journal, "T");
        s.create("Lid", &crate, {0, 1, 0}).add<Probe>(journal, "L");
    });
    step(2);
    EXPECT_EQ(at_spawn, (Journal{"T create@2", "L create@2"}));
    EXPECT_TRUE(lines_with(*journal, "T tick").empty());

    step();
    // The copy starts ahead of the spawner's tick, since the start pass precedes the ticks, and
    // then ticks after S because it was created later. Copies keep the label "T", but the hidden
    // template adds no line of its own.
    EXPECT_EQ(lines_with(*journal, "@3"), (Journal{"T start@3", "L start@3", "S tick@3", "T tick@3", "L tick@3",
                                                   "S late@3", "T late@3", "L late@3"}));

    ASSERT_TRUE(copy);
    SceneObject* templ = scene().find("Crate");
    EXPECT_NE(copy.get(), templ);
    // The copy is shown even though its template is hidden, so an inactive object can serve as a
    // mould without being switched on first.
    EXPECT_TRUE(copy->active());
    EXPECT_FALSE(templ->active_self());
    EXPECT_EQ(copy->position(), (Vec3{5, 0, 0}));
    ASSERT_EQ(copy->children().size(), 1u);
    SceneObject* lid = copy->first_child();
    EXPECT_NE(lid, templ->first_child());
    EXPECT_EQ(lid->parent(), copy.get());
    // The child keeps its offset from the parent: {5, 0, 0} plus {0, 1, 0} gives {5, 1, 0}.
    EXPECT_EQ(lid->position(), (Vec3{5, 1, 0}));
    EXPECT_EQ(templ->children().size(), 1u);
    EXPECT_EQ(templ->position(), (Vec3{-3, 0, 0}));
}

// A sequence that never finishes, so has_sequences() stays true for its owner. Each round suspends
// until the next frame; without the co_await the loop would never hand control back.
Task wait_forever() {
    for (;;) co_await next_frame();
}

TEST_F(Lifecycle, CopyOfARunningTemplateStartsAfreshWithoutItsSequences) {
    auto journal = std::make_shared<Journal>();
    load("Main", [&](Scene& s) {
        auto& probe = s.create("Crate").add<Probe>(journal, "T");
        probe.when_started = [](Probe& p) {
            // The copy carries this hook too. The name check keeps it from starting a sequence of
            // its own, which would hide whether the template's sequence had been copied.
            if (p.object().name == "Crate") p.start(wait_forever());
        };
    });
    step(3);
    auto* templ = scene().find("Crate")->get<Probe>();
    ASSERT_TRUE(templ->has_sequences());

    SceneObject& copy = scene().spawn(templ->object(), {1, 0, 0});
    // Must come before the next step: on_start runs there, and the hook would take a copy still
    // named "Crate" for the template.
    scene().rename(copy, "Copy");
    auto* copied = copy.get<Probe>();
    EXPECT_FALSE(copied->has_sequences());
    journal->clear();
    step();
    // The template started in frame 1, so a single start line in frame 4 can come from the copy
    // alone: the "already started" state is not copied.
    EXPECT_EQ(lines_with(*journal, "start"), (Journal{"T start@4"}));  // the copy's own start
    EXPECT_FALSE(copied->has_sequences());
    EXPECT_TRUE(templ->has_sequences());
}

// A started object shown during a pass by an object before it takes part in that very pass;
// one hidden so sits it out; and the passes after them see the change too.
TEST_F(Lifecycle, ShowingOrHidingDuringAPassTakesEffectInThatPass) {
    auto journal = std::make_shared<Journal>();
    load("Main", [&](Scene& s) {
        auto& a = s.create("A").add<Probe>(journal, "A");
        // A comes first in creation order, so B and C are both still ahead in the tick pass when
        // their state changes.
        a.when_ticked = in_frame(2, [](Probe& p) {
            p.scene().find("B")->set_active(false);
            p.scene().find("C")->set_active(true);
        });
        s.create("B").add<Probe>(journal, "B");
        s.create("Empty");  // no components: never visited
        s.create("C").add<Probe>(journal, "C");
    });
    step();  // all started
    // C has had its start in frame 1 before being hidden. That is why it can tick in the very
    // frame it is shown, unlike an object that is shown before it ever started.
    scene().find("C")->set_active(false);
    journal->clear();
    step();
    EXPECT_EQ(*journal, (Journal{"A tick@2", "C tick@2", "A late@2", "C late@2"}));
    journal->clear();
    step();
    EXPECT_EQ(*journal, (Journal{"A tick@3", "C tick@3", "A late@3", "C late@3"}));
}

// An object that had no components, or a copy spawned during a frame, joins the passes from
// the next frame on; a destroyed one leaves them.
TEST_F(Lifecycle, ObjectsJoinAndLeaveThePassesAsTheyChange) {
    // These changes are made between steps, so "the next frame" is the step that follows each of
    // them.
    auto journal = std::make_shared<Journal>();
    load("Main", [&](Scene& s) {
        s.create("Bare");
        s.create("Template").add<Probe>(journal, "T");
    });
    step();
    scene().find("Bare")->add<Probe>(journal, "B");
    SceneObject& copy = scene().spawn(*scene().find("Template"), {});
    scene().rename(copy, "Copy");
    journal->clear();
    step();
    // B comes first although its component was added last, because the passes follow the age of
    // the object, not of the component. The two T lines are the template, which is visible here,
    // and its copy.
    EXPECT_EQ(lines_with(*journal, "tick"), (Journal{"B tick@2", "T tick@2", "T tick@2"}));
    scene().destroy(*scene().find("Bare"));
    journal->clear();
    step();
    EXPECT_EQ(lines_with(*journal, "tick"), (Journal{"T tick@3", "T tick@3"}));
}

// Objects are found by name as they were created, the first one still standing, after renames,
// destructions and new objects of the same name.
TEST_F(Lifecycle, FindByNameFollowsRenamesAndDestructions) {
    load("Main", [&](Scene& s) {
        s.create("Crate");
        s.create("Crate");
    });
    SceneObject* first = scene().find("Crate");
    ASSERT_NE(first, nullptr);
    // A rename takes effect in the lookup at once: "Crate" now leads to the second object and
    // "Lid" to the first, with no step in between.
    scene().rename(*first, "Lid");
    SceneObject* second = scene().find("Crate");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(scene().find("Lid"), first);
    scene().destroy(*second);
    EXPECT_EQ(scene().find("Crate"), nullptr) << "destroyed objects are not found, even within the frame";
    step();
    // The third crate holds the name before the first one gets it back, so the check below tells
    // the age of the object from the time it was named.
    SceneObject& third = scene().create("Crate");
    scene().rename(*first, "Crate");
    EXPECT_EQ(scene().find("Crate"), first) << "the older object comes first";
    scene().destroy(*first);
    step();
    EXPECT_EQ(scene().find("Crate"), &third);
    EXPECT_EQ(scene().find("Lid"), nullptr);
}

// Creation order is A, B, C, D, E and B does the destroying, which covers one object already
// ticked and others whose turn is still to come.
TEST_F(Lifecycle, DestroyingDuringTicksTakesEffectAfterTheFrame) {
    auto journal = std::make_shared<Journal>();
    ObjRef a, c, d;
    bool still_readable_in_frame = false;
    load("Main", [&](Scene& s) {
        a = &s.create("A");
        a->add<Probe>(journal, "A");
        auto& b = s.create("B").add<Probe>(journal, "B");
        c = &s.create("C");
        c->add<Probe>(journal, "C");
        d = &s.create("D", c.get());
        d->add<Probe>(journal, "D");
        s.create("E").add<Probe>(journal, "E");
        b.when_ticked = in_frame(2, [&](Probe& p) {
            // Destroying C marks its child D as well, so neither ticks in this frame.
            p.scene().destroy(*c.get());  // later in the order, with a child
            p.scene().destroy(*a.get());  // already ticked this frame
            // Within the frame the handles still read as set and D can be asked whether it is
            // destroyed, while lookup by name already leaves C out.
            still_readable_in_frame = c && d && d->destroyed() && !p.scene().find("C");
        });
    });
    step();
    journal->clear();
    step();
    EXPECT_TRUE(still_readable_in_frame);
    // A has its tick from before the destruction but gets no late tick; C and D get neither.
    EXPECT_EQ(*journal, (Journal{"A tick@2", "B tick@2", "E tick@2", "B late@2", "E late@2"}));
    EXPECT_FALSE(a);
    EXPECT_FALSE(c);
    EXPECT_FALSE(d);
    EXPECT_EQ(scene().size(), 2u);

    journal->clear();
    step();
    EXPECT_EQ(lines_with(*journal, "tick"), (Journal{"B tick@3", "E tick@3"}));
}

// Shown in the hierarchy is remembered between changes: every kind of change is seen at once.
TEST_F(Lifecycle, ShownInTheHierarchyFollowsEveryChange) {
    // No step is taken in this test, so active() has to be right immediately after each change,
    // not from the next frame on.
    load("Main", [&](Scene& s) {
        auto& top = s.create("Top");
        auto& mid = s.create("Mid", &top);
        s.create("Leaf", &mid);
        s.create("Hidden").set_active(false);
    });
    SceneObject* top = scene().find("Top");
    SceneObject* mid = scene().find("Mid");
    SceneObject* leaf = scene().find("Leaf");
    SceneObject* hidden = scene().find("Hidden");
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool leaf_shown;
    };
    // The rows build on each other and their order matters. For instance, Mid is still hidden when
    // Leaf moves to the root, so Leaf being shown there proves that it no longer depends on its
    // old parent.
    const std::vector<Change> changes = {
        {"all shown", [] {}, true},
        {"grandparent hidden", [&] { top->set_active(false); }, false},
        {"grandparent shown", [&] { top->set_active(true); }, true},
        {"moved under a hidden object", [&] { leaf->set_parent(hidden); }, false},
        {"that object shown", [&] { hidden->set_active(true); }, true},
        {"moved back under a hidden parent", [&] { mid->set_active(false), leaf->set_parent(mid); }, false},
        {"moved to the root", [&] { leaf->set_parent(nullptr); }, true},
        {"itself hidden", [&] { leaf->set_active(false); }, false},
    };
    for (const Change& c : changes) {
        c.apply();
        EXPECT_EQ(leaf->active(), c.leaf_shown) << c.what;
    }
}

TEST_F(Lifecycle, DestroyedChildLeavesItsParent) {
    load("Main", [&](Scene& s) {
        auto& parent = s.create("Parent");
        s.create("Child", &parent);
        s.create("Other", &parent);
    });
    SceneObject* parent = scene().find("Parent");
    scene().destroy(*parent->first_child());
    // The removal takes effect at the end of a frame, so the children are counted after a step.
    step();
    ASSERT_EQ(parent->children().size(), 1u);
    EXPECT_EQ(parent->first_child()->name, "Other");
}

// "Bay" keeps itself (and so its child); "Loose" is kept under a parent that goes; "Spark" is
// kept with a timed destroy pending.
TEST_F(Lifecycle, SceneLoadAtEndOfFrameKeepsMarkedObjects) {
    auto journal = std::make_shared<Journal>();
    ObjRef bay, shelf, loose, old_one;
    std::string scene_seen_by_later_tick;
    engine.register_scene("Two", [&](Scene& s) { s.create("New").add<Probe>(journal, "N"); });
    load("One", [&](Scene& s) {
        bay = &s.create("Bay", nullptr, {1, 0, 0});
        bay->keep_across_loads = true;
        bay->add<Probe>(journal, "K");
        // Shelf is not marked itself; it survives because its parent does.
        shelf = &s.create("Shelf", bay.get(), {0, 2, 0});
        auto& loader = s.create("Loader").add<Probe>(journal, "O");
        old_one = &loader.object();
        // The request is made in the middle of the ticks but carried out when the frame ends.
        // Later, which ticks after Loader, therefore still sees "One" as the current scene.
        loader.when_ticked = in_frame(2, [](Probe& p) { p.engine().load_scene("Two"); });
        auto& later = s.create("Later").add<Probe>(journal, "L");
        later.when_ticked = in_frame(2, [&](Probe& p) { scene_seen_by_later_tick = p.engine().current_scene(); });
        // Holder is not kept, so Loose has to be detached. Its world position is preserved: {0, 3,
        // 0} plus {0, 1, 0} becomes {0, 4, 0} at the root.
        auto& holder = s.create("Holder", nullptr, {0, 3, 0});
        loose = &s.create("Loose", &holder, {0, 1, 0});
        loose->keep_across_loads = true;
        auto& spark = s.create("Spark");
        spark.keep_across_loads = true;
        s.destroy_after(spark, 0.5);  // the clock is 0: gone in frame 30
    });
    step();
    journal->clear();
    step();
    EXPECT_EQ(scene_seen_by_later_tick, "One");
    // K, O and L each get their late tick: the old scene completes its frame before it is
    // replaced.
    EXPECT_EQ(lines_with(*journal, "late@2").size(), 3u);
    EXPECT_EQ(engine.current_scene(), "Two");
    EXPECT_FALSE(old_one);
    EXPECT_FALSE(scene().find("Later"));
    EXPECT_FALSE(scene().find("Holder"));
    ASSERT_TRUE(bay && shelf);
    EXPECT_EQ(shelf->parent(), bay.get());
    EXPECT_EQ(shelf->position(), (Vec3{1, 2, 0}));
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->parent(), nullptr);
    EXPECT_EQ(loose->position(), (Vec3{0, 4, 0}));
    // The new scene is built within frame 2, so its creation carries that stamp and its start
    // follows in frame 3.
    EXPECT_EQ(lines_with(*journal, "N create@2").size(), 1u);

    journal->clear();
    step();
    // K has no start line, since a kept component is not started again, and it ticks ahead of the
    // new scene's N.
    EXPECT_EQ(*journal, (Journal{"N start@3", "K tick@3", "N tick@3", "K late@3", "N late@3"}));

    // Three frames have run, so this reaches frame 29, at about 0.483 s and short of the 0.5 s
    // limit. The next step is frame 30, which shows that the timer survived the load.
    step(26);
    EXPECT_TRUE(scene().find("Spark"));
    step();
    EXPECT_FALSE(scene().find("Spark"));
}

}  // namespace
}  // namespace lb::engine_test

namespace lb::engine_test {
namespace {

// A component with nothing to do in a frame's passes.
class Still : public ComponentOf<Still> {};

// The passes skip objects whose components do nothing in them; an object that gets a component
// that does, or a still object that is shown again, is looked at from its next frame on.
TEST_F(Lifecycle, AStillObjectThatGetsAWorkingComponentTicksFromTheNextFrame) {
    auto journal = std::make_shared<Journal>();
    load("Main", [&](Scene& s) {
        s.create("Still").add<Still>();
        auto& hidden = s.create("Hidden");
        hidden.add<Still>();
        hidden.set_active(false);
        // Has no components; it exists to be hidden and shown in frame 2, a change of visibility
        // that makes the passes look at the scene again.
        s.create("Blink");
        s.create("A").add<Probe>(journal, "A").when_ticked = [](Probe& p) {
            const auto frame = p.engine().time().frame;
            if (frame == 2) {  // the passes look again, and now know "Still" has nothing to do
                p.scene().find("Blink")->set_active(false);
                p.scene().find("Blink")->set_active(true);
            }
            // The probe is created at once, in frame 3, but the starts of that frame are over, so
            // its start, tick and late tick begin in frame 4.
            if (frame == 3) p.scene().find("Still")->add<Probe>(p.journal, "S");
            if (frame == 4) {
                auto& shown = *p.scene().find("Hidden");
                // Showing the object and giving it a working component happen in the same tick, so
                // both changes have to be picked up together for it to start in frame 5.
                shown.set_active(true);
                shown.add<Probe>(p.journal, "H");
            }
        };
    });
    // Five frames are needed: H, added in frame 4, has its first start and tick in frame 5.
    step(5);
    EXPECT_EQ(lines_with(*journal, "S "),
              (Journal{"S create@3", "S start@4", "S tick@4", "S late@4", "S tick@5", "S late@5"}));
    EXPECT_EQ(lines_with(*journal, "H "), (Journal{"H create@4", "H start@5", "H tick@5", "H late@5"}));
}

}  // namespace
}  // namespace lb::engine_test
