// The bot's shopping errand from the title: it buys and wears the cheapest costume it can pay
// for, picks a colour on the picker and pays for it, closes the shop and goes on to play.
#include <gtest/gtest.h>

#include "../platform/render_test_support.h"
#include "app/autoplay.h"
#include "data/shared_values.h"
#include "platform/gl/renderer_offscreen.h"
#include "scenes/game_setup.h"
#include "shop/box_manager.h"
#include "shop/costume_prices.h"
#include "tests/game/test_services.h"

namespace lb {
namespace {

TEST(BotShop, BuysAndWearsACostumeAndPaysForAPickedColour) {
    std::string why;
    if (!render_test::shared_context(&why)) GTEST_SKIP() << "no headless GL (EGL): " << why;
    static std::string error;
    static Renderer* renderer = Renderer::create(render_test::built_assets().string(), &error).release();
    ASSERT_TRUE(renderer) << error;
    ASSERT_TRUE(renderer->finish_loading());
    RendererOffscreen offscreen(*renderer);

    MemoryPreferenceStore prefs;
    prefs.set_int("Coin", 400);
    Engine engine(EngineDesc{.seed = 3, .prefs = &prefs});
    engine.set_offscreen(&offscreen);
    test::TestServices services;
    services.install(engine);
    auto bot = make_autoplay(engine, AutoplayOptions{.taps_per_second = 0, .seed = 5, .shop = true});
    TouchTracker touches;
    for (int frame = 0; frame < 60 * 14 && engine.current_scene() != "GameScene"; ++frame) {
        bot->feed(engine, touches);
        engine.step(touches.take_frame(), 1.0 / 60);
    }
    EXPECT_EQ(engine.current_scene(), "GameScene") << "the bot went on to play";

    const int cheapest = 1;  // the plain box is owned; costume 1 is the cheapest of the rest
    EXPECT_EQ(prefs.get_int("BoxCos"), cheapest);
    EXPECT_EQ(prefs.get_int("Box" + std::to_string(cheapest)), 1);
    EXPECT_EQ(prefs.get_int("Coin"), 400 - kCostumePrices[cheapest] - BoxManager::kColorPrice);
    int changed = 0;
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        const Color stored{prefs.get_float(n + "Red"), prefs.get_float(n + "Green"), prefs.get_float(n + "Blue"), 1};
        changed += !(stored == BoxManager::kDefaultColors[size_t(i)]);
    }
    EXPECT_EQ(changed, 1) << "one box took the colour the finger held";
    EXPECT_FALSE(engine.scene().find("BoxManager")->first_child()->active()) << "the shop is closed";
}

}  // namespace
}  // namespace lb
