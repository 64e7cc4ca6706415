// A component handle reads as null once its partner is gone, whichever way it went, and finding a
// component by object name tells a missing object from one without that component.
#include <gtest/gtest.h>

#include "engine/comp_ref.h"
#include "tests/engine/engine_fixture.h"

namespace lb::engine_test {
namespace {

class Partner : public ComponentOf<Partner> {
public:
    int value = 7;
};
class Other : public ComponentOf<Other> {};

using CompRefTest = EngineTest;

TEST_F(CompRefTest, FindsTheComponentOnANamedObjectShownOrHidden) {
    load("Main", [](Scene& s) {
        s.create("P").add<Partner>();
        auto& hidden = s.create("H");
        hidden.add<Partner>().value = 9;
        hidden.set_active(false);
        s.create("O").add<Other>();
    });
    auto p = find_component<Partner>(scene(), "P");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->value, 7);
    auto h = find_component<Partner>(scene(), "H");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->value, 9);
    EXPECT_FALSE(find_component<Partner>(scene(), "O"));        // object without that component
    EXPECT_FALSE(find_component<Partner>(scene(), "Missing"));  // no such object
    EXPECT_FALSE(CompRef<Partner>());
}

TEST_F(CompRefTest, ReadsNullOnceThePartnerIsDestroyedOrItsSceneReplaced) {
    engine.register_scene("Next", [](Scene& s) { s.create("P").add<Partner>(); });
    load("Main", [](Scene& s) {
        s.create("P").add<Partner>();
        s.create("Q").add<Partner>();
    });
    auto p = find_component<Partner>(scene(), "P");
    CompRef<Partner> q(find_component<Partner>(scene(), "Q").get());  // from a plain pointer
    ASSERT_TRUE(p && q);

    scene().destroy(*scene().find("Q"));
    EXPECT_TRUE(q) << "destruction takes effect at the end of the frame";
    step();
    EXPECT_FALSE(q);
    EXPECT_EQ(q.get(), nullptr);
    EXPECT_TRUE(p);

    ASSERT_TRUE(engine.load_scene_now("Next"));
    EXPECT_FALSE(p) << "a new object of the same name is not the old partner";
    EXPECT_TRUE(find_component<Partner>(scene(), "P"));
}

}  // namespace
}  // namespace lb::engine_test
