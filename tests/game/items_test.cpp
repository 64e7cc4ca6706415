// Items bought with coins: the three sales with their price and refusals, items applied at the
// start of the next game (and only that one), the clear bomb, purchases kept across a restart,
// and the buy buttons that act when the finger lifts.
#include <cstdio>

#include "app/autoplay.h"
#include "data/pending_items.h"
#include "engine/audio.h"
#include "engine/ui_layout.h"
#include "extreme_fixture.h"
#include "scenes/buy_button_look.h"
#include "services/toast.h"
#include "frontend/load_game.h"
#include "gameplay/fever_mode_manager.h"
#include "shop/box_manager.h"

namespace lb::test {

// Shortcuts for the item tests. The accessors look their target up afresh on every call, so they
// stay right after start_app or a scene load replaces the engine or its objects; a reference kept
// from before such a call would dangle. The flags behind pending() live with the engine's shared
// values, not in a scene, which is how a test can set them in one game and see them act in the
// next.
class Items : public ExtremeFixture {
protected:
    BoxManager& shop() { return *obj("BoxManager").get<BoxManager>(); }
    ShopValues& pending() { return shared(*engine).shop; }
    int32_t& coins() { return shared(*engine).saved.TotalCoin; }
    // Starts another game on the same engine, so the pending flags and the balance carry over. The
    // tests read what the items did only after the frame stepped here.
    void new_game() {
        engine->load_scene_now("GameScene");
        step();
    }
    // A finger down on a widget's centre this frame, up in the next one.
    void tap_widget(const std::string& name) {
        // Two frames are stepped, one for the touch-down and one for the lift, because buy buttons
        // act on the lift; the fixture's tap() steps a single frame and would stop before it.
        Rect r = screen_rect_of(engine->scene(), obj(name), engine->screen_w(), engine->screen_h());
        press_at({r.x + r.w / 2, r.y + r.h / 2});
        step(2);
    }
    // Counts how many of the given objects still exist: a reference whose object is gone tests
    // false. Holding the old objects, rather than counting tags, keeps the new packs and coins of
    // a recoloured board out of the result.
    int packs_and_coins_from(const std::vector<ObjRef>& old) {
        int alive = 0;
        for (auto& r : old) alive += r ? 1 : 0;
        return alive;
    }
};

TEST_F(Items, EachItemActsInTheNextGameOnlyAndAloneOrTogether) {
    struct Case {
        const char* name;
        bool slow, fever, bomb;
    } cases[] = {{"none", false, false, false},
                 {"slow truck", true, false, false},
                 {"longer fever", false, true, false},
                 {"clear bomb", false, false, true},
                 {"all three", true, true, true}};
    // Each case gets a fresh app, and the flags are set by hand after it, so no sale or balance is
    // involved. The next new_game is the one that takes them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_app();
        pending().TruckSlow = c.slow;
        pending().FeverMore = c.fever;
        pending().ClearBomb = c.bomb;
        new_game();
        EXPECT_FLOAT_EQ(truck().core().duration, c.slow ? 4.5f : 4.f);
        EXPECT_FLOAT_EQ(gm().core().fever.maxfevertime, c.fever ? 3.5f : 3.f);
        EXPECT_EQ(obj("TSOn").active(), c.slow);
        EXPECT_EQ(obj("FMOn").active(), c.fever);
        EXPECT_EQ(obj("BombButton").active(), c.bomb);
        EXPECT_EQ(gm().core().items.canBomb, c.bomb);
        // Starting the game clears the flags as it applies them. If one stayed set, the second
        // new_game below would get the item again.
        EXPECT_FALSE(pending().TruckSlow || pending().FeverMore || pending().ClearBomb) << "used up";
        new_game();
        EXPECT_FLOAT_EQ(truck().core().duration, 4.f) << "the game after has none";
        EXPECT_FLOAT_EQ(gm().core().fever.maxfevertime, 3.f);
        EXPECT_FALSE(obj("TSOn").active() || obj("FMOn").active() || obj("BombButton").active());
    }
}

TEST_F(Items, ASlowTruckStaysHalfASecondSlowerThroughTheLevels) {
    pending().TruckSlow = true;
    new_game();
    play_until_started();
    // Each LevelUp takes half a second off the drive. The slow truck starts at 4.5 s instead of 4
    // s, so the levels read 4.5, 4, 3.5 and 3.
    for (float want : {4.5f, 4.f, 3.5f, 3.f}) {
        EXPECT_FLOAT_EQ(truck().core().duration, want);
        // The event log says the drive each truck really has, the first one's too.
        const auto trucks = engine->events().of_type("truck");
        ASSERT_FALSE(trucks.empty());
        char drive[32];
        // The search text must match the log's four decimals: 4.5 becomes "drive":4.5000.
        std::snprintf(drive, sizeof drive, "\"drive\":%.4f", double(want));
        EXPECT_NE(trucks.back().find(drive), std::string::npos) << trucks.back();
        // The level goes up before the board is cleared, so that the truck sent next is the first
        // with the shorter drive. The 0.1 s gives that truck time to set off and log its event,
        // which the next pass reads as the latest one.
        truck().LevelUp();
        clear_normal_truck();
        run_seconds(0.1);
    }
}

TEST_F(Items, ALongerFeverDrivesTheGoldTruckThreeAndAHalfSeconds) {
    pending().FeverMore = true;
    new_game();
    play_until_started();
    // A full count does not start the fever by itself; finishing the current truck's colour does,
    // and the gold truck (index 5) follows within the 30 frames allowed below.
    gm().core().fever.feverCount = gm().core().fever.maxCount;
    clear_normal_truck();
    for (int i = 0; i < 30 && truck().core().TruckIndex != 5; ++i) step();
    ASSERT_EQ(truck().core().TruckIndex, 5);
    long long on = engine->time().frame;
    // The second "fever" event marks the end, the first having been logged at the start. Should it
    // never come, the loop gives up after 400 frames, about 6.7 s, and the check on the duration
    // fails.
    for (int i = 0; i < 400 && engine->events().of_type("fever").size() < 2; ++i) step();
    double seconds = double(engine->time().frame - on) * kFrame;
    // The start and the end are both seen on whole frames, so the measure may be off by 2.5
    // frames, about 0.04 s. That is far less than the half second between a normal fever and a
    // long one.
    EXPECT_NEAR(seconds, 3.5, 2.5 * kFrame);
}

TEST_F(Items, TheBombClearsPacksAndCoinsRecoloursAndSendsANewTruckOnce) {
    pending().ClearBomb = true;
    new_game();
    play_until_started();
    std::vector<ObjRef> old;
    // Packs and coins arrive at random with new colours, so trucks are cleared until the board
    // holds at least one of both; the seed makes the run repeatable.
    for (int i = 0; i < 600 && (packs_on_board() == 0 || coins_on_board() == 0); ++i) {
        clear_normal_truck();  // new colours bring packs and coins
        // A failed ASSERT inside a helper returns from that helper alone, so the test has to stop
        // itself here.
        if (HasFatalFailure()) return;
    }
    for (auto* o : engine->scene().find_all_with_tag("Pack")) old.push_back(o);
    for (auto* o : engine->scene().find_all_with_tag("Coin")) old.push_back(o);
    ASSERT_FALSE(old.empty());
    wait_for_truck();
    // Read just before the tap, so that any later change comes from the bomb.
    int trucks = gm().Trucks;
    int combo = counters().combo, score = counters().score;
    tap_widget("BombButton");
    EXPECT_EQ(engine->audio().count_played("BombBtn"), 1);
    EXPECT_EQ(packs_and_coins_from(old), 0) << "every pack and coin from before is gone";
    // The counters must follow both the removal and the new placement. If the bomb took packs away
    // without lowering the count, it would exceed what lies on the board.
    EXPECT_EQ(packs_on_board(), counters().FieldPackLimit) << "the limits count exactly the new ones";
    EXPECT_EQ(coins_on_board(), counters().FieldCoinLimit);
    EXPECT_FLOAT_EQ(gm().core().combo.comboDelay, gm().core().combo.combo1) << "the long combo window";
    EXPECT_EQ(counters().combo, combo);
    EXPECT_EQ(counters().score, score);
    EXPECT_FALSE(obj("BombButton").active());
    EXPECT_FALSE(gm().core().items.canBomb);
    // The new truck comes 0.045 s after the bomb.
    EXPECT_EQ(gm().Trucks, trucks);
    // tap_widget has stepped two frames, about 0.033 s, which is still short of the 0.045 s delay,
    // so the count above had not moved. Three more frames here pass it.
    run_seconds(0.05);
    EXPECT_EQ(gm().Trucks, trucks + 1);
    // Called directly, because the button is hidden by now and a tap could not show that the
    // method itself refuses a second use.
    gm().BombClick();  // once only, whatever calls it
    run_seconds(0.1);
    EXPECT_EQ(gm().Trucks, trucks + 1);
    EXPECT_EQ(engine->audio().count_played("BombBtn"), 1);
}

TEST_F(Items, TheBombHidesDuringFeverAndComesBackUnused) {
    pending().ClearBomb = true;
    new_game();
    play_until_started();
    gm().core().fever.feverCount = gm().core().fever.maxCount;
    clear_normal_truck();
    for (int i = 0; i < 30 && truck().core().TruckIndex != 5; ++i) step();
    EXPECT_FALSE(obj("BombButton").active()) << "no bomb during a fever";
    // Waits for the fever's closing event, the second of its type. The button is hidden meanwhile,
    // but canBomb must survive so that it can come back.
    for (int i = 0; i < 400 && engine->events().of_type("fever").size() < 2; ++i) step();
    EXPECT_TRUE(obj("BombButton").active()) << "back after the fever, still unused";
    EXPECT_TRUE(gm().core().items.canBomb);
}

TEST_F(Items, SalesTakeTwentyCoinsRefuseLessAndRefuseAnItemAlreadyBought) {
    struct Case {
        const char* name;
        int32_t coins;
        bool already;
        bool sold;
    } cases[] = {{"19 coins", 19, false, false},
                 {"20 coins", 20, false, true},
                 {"60 coins", 60, false, true},
                 {"bought already", 60, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_app();
        step();
        // The preference store is shared by the cases, so an earlier sale is still saved in it.
        // The balance and the flag are both overwritten here to make each case start from its own
        // numbers.
        coins() = c.coins;
        pending().TruckSlow = c.already;
        shop().buy_item(BoxManager::Item::TruckSlow);
        EXPECT_EQ(coins(), c.sold ? c.coins - 20 : c.coins);
        EXPECT_EQ(pending().TruckSlow, c.sold || c.already);
        // The mark is lit by the sale, not by the flag. In the "bought already" case the flag was
        // set by hand, so it stays true while the mark stays off.
        EXPECT_EQ(obj("TSBuy").active(), c.sold);
        // The engine is new in each case, so its sound counts and log start empty and exactly one
        // sound is expected.
        EXPECT_EQ(engine->audio().count_played(c.sold ? "BuyAfter" : "CantBuy"), 1);
        EXPECT_EQ(engine->log().contains("BuyTruckSlow"), c.sold);
        if (c.sold) {
            EXPECT_EQ(prefs.get_int("Coin"), c.coins - 20) << "the balance is saved at once";
            EXPECT_EQ(prefs.get_int(kPendingTruckSlowKey), 1);
        }
    }
    // All three with 60: nothing left, all three waiting.
    coins() = 60;
    // The last case left TruckSlow pending, which would make the first sale below refuse. With all
    // flags clear, three sales at 20 take 60 down to 0.
    pending() = ShopValues{};
    shop().buy_item(BoxManager::Item::TruckSlow);
    shop().buy_item(BoxManager::Item::FeverMore);
    shop().buy_item(BoxManager::Item::ClearBomb);
    EXPECT_EQ(coins(), 0);
    EXPECT_TRUE(pending().TruckSlow && pending().FeverMore && pending().ClearBomb);
    EXPECT_TRUE(obj("FMBuy").active() && obj("CBBuy").active());
}

TEST_F(Items, BoughtInThePlaySceneItActsOnlyInTheNextGame) {
    coins() = 20;
    play_until_started();
    // This game took its items when it started, so the flag now waits for the next one: the shop's
    // mark lights, but the in-play mark and the drive do not change.
    shop().buy_item(BoxManager::Item::TruckSlow);
    EXPECT_TRUE(obj("TSBuy").active());
    EXPECT_FALSE(obj("TSOn").active());
    EXPECT_FLOAT_EQ(truck().core().duration, 4.f) << "this game has begun without it";
    new_game();
    EXPECT_FLOAT_EQ(truck().core().duration, 4.5f);
    EXPECT_TRUE(obj("TSOn").active());
    EXPECT_FALSE(obj("TSBuy").active());
}

// One sale for every screen: it marks the item bought on the screen that is loaded, and a screen
// that was left keeps no hold on the shop.
TEST_F(Items, TheOneSaleMarksTheLoadedScreen) {
    step();  // the play scene starts
    coins() = 100;
    ASSERT_TRUE(shop().buy_item(BoxManager::Item::TruckSlow));
    EXPECT_TRUE(obj("TSBuy").active()) << "the play scene's mark";
    EXPECT_EQ(coins(), 80);
    engine->load_scene_now("Title");
    // 420 frames are 7 s, past the menu's arrival at 6.1 s. shop() now finds the title's own
    // BoxManager, since the play scene and its objects are gone.
    for (int i = 0; i < 60 * 7; ++i) step();  // the logo, then the menu
    ASSERT_TRUE(shop().buy_item(BoxManager::Item::FeverMore));
    EXPECT_TRUE(obj("FMBuy").active()) << "the title's mark";
    EXPECT_FALSE(obj("CBBuy").active());
    EXPECT_EQ(coins(), 60);
    // Sound counts belong to the engine and outlive a scene load, so both sales are in this
    // number.
    EXPECT_EQ(engine->audio().count_played("BuyAfter"), 2);
}

// Each item: bought, the app closed before a game, then one game uses it; the start after that
// neither shows it bought nor lets it act again.
TEST(ItemsAcrossRestarts, APurchaseSurvivesARestartAndActsInExactlyOneGame) {
    // The row's key and member pointer name the same item in its two places, the saved store and
    // the live flag, so one body can check any of the three.
    struct Case {
        const char* name;
        BoxManager::Item buy;
        const std::string& key;
        bool ShopValues::*pending;
        const char* title_mark;  // the title's "bought" marker
        const char* in_play;     // what the game shows while the item acts
    } cases[] = {
        {"slow truck", BoxManager::Item::TruckSlow, kPendingTruckSlowKey, &ShopValues::TruckSlow, "TSBuy", "TSOn"},
        {"longer fever", BoxManager::Item::FeverMore, kPendingFeverMoreKey, &ShopValues::FeverMore, "FMBuy", "FMOn"},
        {"clear bomb", BoxManager::Item::ClearBomb, kPendingClearBombKey, &ShopValues::ClearBomb, "CBBuy",
         "BombButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store outlives every App below and is all that passes from one start to the next, as
        // saved preferences do on a device.
        MemoryPreferenceStore store;
        // One start of the app: its engine and the service clients, which go first.
        struct App {
            // Members are destroyed in reverse order, so declaring the engine first makes the
            // services go before it.
            std::unique_ptr<Engine> engine;
            TestServices services;
        };
        auto app = [&store] {
            auto a = std::make_unique<App>();
            a->engine = std::make_unique<Engine>(EngineDesc{.seed = 5, .prefs = &store, .system_language = "English"});
            a->services.install(*a->engine);
            a->engine->step({}, 1.0 / 60);
            return a;
        };
        auto play_a_game = [](App& a) {
            a.engine->load_scene_now("GameScene");
            a.engine->step({}, 1.0 / 60);
        };
        {
            auto first = app();
            EXPECT_FALSE(store.has(c.key)) << "a first start writes no item key";
            shared(*first->engine).saved.TotalCoin = 20;
            first->engine->scene().find("BoxManager")->get<BoxManager>()->buy_item(c.buy);
            EXPECT_EQ(store.get_int(c.key), 1);
        }  // the app is closed before a game
        {
            auto second = app();
            EXPECT_TRUE(shared(*second->engine).shop.*c.pending);
            EXPECT_EQ(shared(*second->engine).saved.TotalCoin, 0);
            for (int i = 0; i < 60 * 7; ++i) second->engine->step({}, 1.0 / 60);  // the logo, then the menu
            EXPECT_TRUE(second->engine->scene().find(c.title_mark)->active()) << "the title shows it is still bought";
            play_a_game(*second);
            EXPECT_TRUE(second->engine->scene().find(c.in_play)->active());
            // The saved key is reset when the game starts, not when it ends, so closing the app in
            // mid-game cannot bring the item back.
            EXPECT_EQ(store.get_int(c.key), 0);
        }
        auto third = app();
        EXPECT_FALSE(shared(*third->engine).shop.*c.pending);
        for (int i = 0; i < 60 * 7; ++i) third->engine->step({}, 1.0 / 60);
        EXPECT_FALSE(third->engine->scene().find(c.title_mark)->active()) << "the title no longer shows it bought";
        play_a_game(*third);
        EXPECT_FALSE(third->engine->scene().find(c.in_play)->active()) << "used once";
        auto& scene = third->engine->scene();
        // All three effects are checked whichever item was bought, so a purchase that leaked into
        // another item's flag would show as well.
        EXPECT_FLOAT_EQ(scene.find("Truck")->get<TruckManager>()->core().duration, 4.f) << "no slow truck";
        EXPECT_FLOAT_EQ(scene.find("GameManager")->get<GamePlayManager>()->core().fever.maxfevertime, 3.f)
            << "no longer fever";
        EXPECT_FALSE(scene.find("GameManager")->get<GamePlayManager>()->core().items.canBomb) << "no bomb";
    }
}

TEST_F(Items, TheResultChipBuysOnTheLiftAndThenShowsItIsBought) {
    coins() = 25;
    play_until_started();
    gm().gameover = true;
    run_seconds(2.5);
    ASSERT_TRUE(obj("ResultTruckSlow").active());
    Rect r = screen_rect_of(engine->scene(), obj("ResultTruckSlow"), engine->screen_w(), engine->screen_h());
    // The touch is driven by hand rather than with tap_widget, so that the state can be checked
    // between the touch-down and the lift.
    int id = next_touch_id++;
    touches.press(id, {r.x + r.w / 2, r.y + r.h / 2});
    step();
    // Read after the results have added the game's coins, so that the difference below is the
    // price and nothing else.
    int32_t after_game = coins();  // the game's coins joined the balance with the results
    EXPECT_FALSE(pending().TruckSlow) << "touch-down spends nothing";
    touches.release(id, {r.x + r.w / 2, r.y + r.h / 2});
    step();
    EXPECT_TRUE(pending().TruckSlow);
    EXPECT_EQ(coins(), after_game - 20);
    // The sale is done in the frame of the lift; the chip swaps for its "bought" twin in the next.
    step();
    EXPECT_FALSE(obj("ResultTruckSlow").active());
    EXPECT_TRUE(obj("ResultTruckSlowBought").active());
}

// A buy the balance does not reach looks so, and a tap on it says what is missing on the screen
// (with the sound off as much as on); once the coins reach the price it looks like a button again.
TEST_F(Items, AChipTheCoinsDoNotReachLooksShortAndATapSaysWhatIsMissing) {
    shared(*engine).saved.TotalSoundControl = 0;
    coins() = 5;
    play_until_started();
    gm().gameover = true;
    run_seconds(2.5);
    ASSERT_TRUE(obj("ResultFeverMore").active());
    step();
    const int32_t balance = coins();
    // The game's own coins were added to the 5, so this makes sure that the balance is still below
    // the price before a refusal is expected.
    ASSERT_LT(balance, BoxManager::kItemPrice);
    auto look = [&] { return obj("ResultFeverMore").get<UIImage>()->color; };
    // Only the red channel is compared, here and at the end, so the short look has to differ from
    // the button's own colour in red.
    EXPECT_EQ(look().r, BuyButtonLook::kShort.r) << "drawn short of coins";
    tap_widget("ResultFeverMore");
    EXPECT_FALSE(pending().FeverMore);
    EXPECT_EQ(coins(), balance) << "the sale refused it";
    auto* toast = engine->scene().find("Toast");
    ASSERT_NE(toast, nullptr) << "the refusal is seen";
    EXPECT_NE(toast->get<Toast>()->text().find(std::to_string(BoxManager::kItemPrice)), std::string::npos)
        << toast->get<Toast>()->text();

    coins() = BoxManager::kItemPrice;
    // The look follows the balance from frame to frame, so one step is enough to bring the
    // button's colour back.
    step();
    EXPECT_NE(look().r, BuyButtonLook::kShort.r) << "enough coins: its own colour again";
}

}  // namespace lb::test

namespace lb::test {

// Builds its own engine instead of using the fixture, whose start_app goes straight on to the play
// scene.
TEST(ItemsOnTheTitle, TheShopCardSellsThroughTheTitlesSaleAndMarksItBought) {
    MemoryPreferenceStore store;
    Engine e(EngineDesc{.seed = 2, .prefs = &store, .system_language = "Korean"});
    TestServices services;
    services.install(e);
    TouchTracker touches;
    auto frame = [&] { e.step(touches.take_frame(), 1.0 / 60); };
    auto tap = [&](const std::string& name) {
        // The same touch id serves every tap. That works because two frames pass before returning,
        // so the finger is up again before the next press.
        Rect r = screen_rect_of(e.scene(), *e.scene().find(name), e.screen_w(), e.screen_h());
        touches.press(1, {r.x + r.w / 2, r.y + r.h / 2});
        touches.release(1, {r.x + r.w / 2, r.y + r.h / 2});
        frame();
        frame();
    };
    for (int i = 0; i < 60 * 7; ++i) frame();
    shared(e).saved.TotalCoin = 20;
    tap("ShopBtn");
    ASSERT_TRUE(e.scene().find("ShopTruckSlow")->active());
    tap("ShopTruckSlow");
    EXPECT_EQ(shared(e).saved.TotalCoin, 0);
    EXPECT_TRUE(shared(e).shop.TruckSlow);
    EXPECT_TRUE(e.scene().find("TSBuy")->active()) << "the title's marker";
    // The sale and the title's marker are immediate, but the card swaps its button for the
    // "bought" one a frame later.
    frame();
    EXPECT_FALSE(e.scene().find("ShopTruckSlow")->active());
    EXPECT_TRUE(e.scene().find("ShopTruckSlowBought")->active());
    // The first sale took all 20 coins, so this one is refused and gives the single "CantBuy"
    // sound.
    tap("ShopFeverMore");
    EXPECT_FALSE(shared(e).shop.FeverMore) << "no coins left";
    EXPECT_EQ(e.audio().count_played("CantBuy"), 1);
}

}  // namespace lb::test

namespace lb::test {

// The bot with --bot-buy: with the coins for all three it buys them in the title's shop, the next
// game starts with all three, and it sets the bomb off once in that game.
TEST(ItemsBot, BuysTheThreeItemsOnTheTitleAndUsesTheBombOnce) {
    MemoryPreferenceStore prefs;
    // Exactly the price of three items at 20, so a balance of 0 at the end shows that all three
    // were paid for.
    prefs.set_int("Coin", 60);
    Engine engine(EngineDesc{.seed = 6, .prefs = &prefs, .system_language = "English"});
    TestServices services;
    services.install(engine);
    auto bot = make_autoplay(engine, AutoplayOptions{.taps_per_second = 6, .seed = 6, .buy_items = true});
    TouchTracker touches;
    for (int frame = 0; frame < 60 * 40 && engine.events().of_type("bomb").empty(); ++frame) {
        // The bot puts its touches into the tracker before the step, so they are part of that same
        // frame. The loop stops at the first bomb event or after 40 s.
        bot->feed(engine, touches);
        engine.step(touches.take_frame(), 1.0 / 60);
    }
    auto buys = engine.events().of_type("buy");
    ASSERT_EQ(buys.size(), 3u);
    for (auto& b : buys) EXPECT_NE(b.find("\"refused\":false"), std::string::npos) << b;
    auto items = engine.events().of_type("items");
    // One "items" event means that a single game has started so far, so the bomb belongs to the
    // game the purchases were made for.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NE(items[0].find("\"slow_truck\":true,\"longer_fever\":true,\"clear_bomb\":true"), std::string::npos);
    EXPECT_EQ(engine.events().of_type("bomb").size(), 1u);
    EXPECT_EQ(shared(engine).saved.TotalCoin, 0);
    // The bot plays on for 5 s after the bomb, long enough for a second press to show if the bomb
    // could be used again.
    for (int frame = 0; frame < 60 * 5; ++frame) {
        bot->feed(engine, touches);
        engine.step(touches.take_frame(), 1.0 / 60);
    }
    EXPECT_EQ(engine.events().of_type("bomb").size(), 1u) << "once only";
}

}  // namespace lb::test
