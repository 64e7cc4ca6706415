// Work posted to the main loop runs at the start of the next frame, before any tick, also when it
// was posted from another thread; what it posts in turn waits a frame more. And the back key:
// the topmost shown widget that answers it takes it, and nothing else sees it.
#include <gtest/gtest.h>

#include <thread>

#include "engine/ui.h"
#include "tests/engine/engine_fixture.h"

namespace lb::engine_test {

TEST_F(EngineTest, PostedWorkRunsEarlyInTheNextFrameNeverInsideThePost) {
    auto journal = std::make_shared<Journal>();
    load("S", [&](Scene& s) { s.create("A").add<Probe>(journal, "A"); });
    step();
    std::vector<std::string> ran;
    engine.main_queue().post([&] {
        ran.push_back("first@" + std::to_string(frame()));
        journal->push_back("posted@" + std::to_string(frame()));
        engine.main_queue().post([&] { ran.push_back("second@" + std::to_string(frame())); });
    });
    std::thread other([&] { engine.main_queue().post([&] { ran.push_back("thread@" + std::to_string(frame())); }); });
    other.join();
    EXPECT_TRUE(ran.empty());
    step();
    EXPECT_EQ(ran, (std::vector<std::string>{"first@2", "thread@2"}));
    EXPECT_EQ(lines_with(*journal, "@2"), (Journal{"posted@2", "A tick@2", "A late@2"})) << "before the ticks";
    step();
    EXPECT_EQ(ran.back(), "second@3");
    EXPECT_TRUE(engine.main_queue().empty());
}

TEST_F(EngineTest, TheBackKeyGoesToTheTopmostShownWidgetThatAnswersIt) {
    std::vector<std::string> backs;
    bool reader_saw_back = false;
    SceneObject* top = nullptr;
    struct Reader : ComponentOf<Reader> {
        bool* saw = nullptr;
        void tick() override { *saw = *saw || engine().input().back_pressed; }
    };
    InputFrame back;
    back.back_pressed = true;
    load("S", [&](Scene& s) {
        auto& canvas = s.create("UI");
        canvas.add<Canvas>();
        for (const char* name : {"Under", "Over"}) {
            auto& o = s.create(name, &canvas);
            o.add<UIRect>(Vec2{100, 100});
            o.add<UIButton>().on_back = [&backs, name] { backs.push_back(name); };
            top = &o;
        }
        s.create("Reader").add<Reader>().saw = &reader_saw_back;
    });
    step_with(back);
    EXPECT_EQ(backs, (std::vector<std::string>{"Over"}));
    EXPECT_FALSE(reader_saw_back);
    top->set_active(false);
    step_with(back);
    EXPECT_EQ(backs.back(), "Under");
    scene().find("Under")->set_active(false);
    step_with(back);
    EXPECT_EQ(backs.size(), 2u);
    EXPECT_TRUE(reader_saw_back) << "with no widget answering, the game reads the key as before";
}

}  // namespace lb::engine_test
