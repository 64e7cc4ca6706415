// Colour is never the only cue: each colour index wears its own shape on the boxes and the
// truck, shown by default; the pause panel switches them off and on, and the choice is kept.
#include <set>

#include "engine/sprite.h"
#include "frontend/game_settings.h"
#include "extreme_fixture.h"
#include "gameplay/coin_manager.h"
#include "gameplay/colour_symbol.h"

namespace lb::test {

// Plays the game through the fixture and reads back the sprite of each box's "Symbol" child and
// the truck's "TruckSymbol" child, comparing its image, draw order and enabled flag with the
// colour index held in the box's or truck's core. The tests tap or change state first, then step
// so the scene catches up before they look.
class Symbols : public GameFixture {
protected:
    // Dereferences both lookups unchecked, so the object must already have a child of that name
    // carrying a Sprite.
    static Sprite& symbol_of(SceneObject& o, const char* name) { return *o.find_child(name)->get<Sprite>(); }
    Sprite& box_symbol(Box& b) { return symbol_of(b.object(), "Symbol"); }
    Sprite& truck_symbol() { return symbol_of(truck().object(), "TruckSymbol"); }
    GameSettings& settings() { return *find_settings(engine->scene()); }
};

TEST_F(Symbols, EveryColourHasItsOwnShapeOnBoxesAndTruck) {
    play_until_started();
    std::set<std::string> shapes;
    for (auto& r : gm().BoxObj) {
        Box& b = *r->get<Box>();
        // A coin hides the symbol of the box it lies on, so such a box would fail the enabled
        // check below.
        if (b.core().CoinAppear) continue;
        Sprite& s = box_symbol(b);
        EXPECT_TRUE(s.enabled) << r->name;
        EXPECT_EQ(s.image, ColourSymbol::image_of(b.core().BoxIndex)) << r->name;
        EXPECT_GT(s.order, b.sprite()->order) << "drawn over its box";
        shapes.insert(s.image);
    }
    // The set drops duplicates: if two of the five colours shared a shape, its size would be 4.
    EXPECT_EQ(shapes.size(), 5u) << "five colours on the board, five shapes";
    EXPECT_TRUE(truck_symbol().enabled);
    EXPECT_EQ(truck_symbol().image, ColourSymbol::image_of(truck().core().TruckIndex));
    EXPECT_EQ(ColourSymbol::image_of(5), nullptr) << "the gold truck needs none";
}

TEST_F(Symbols, FollowTheBoxThroughANewColourACoinAndTheGameOverPick) {
    play_until_started();
    SceneObject* wanted = box_of_truck_colour();
    ASSERT_NE(wanted, nullptr);
    Box& b = *wanted->get<Box>();
    tap(*wanted);
    step();
    // The index is read after the tap, so the expectation follows whatever colour the box took.
    EXPECT_EQ(box_symbol(b).image, ColourSymbol::image_of(b.core().BoxIndex)) << "the shape of its new colour";

    // Puts a coin on the box by hand: the box's flags, the spawned coin and its link back to the
    // box have to agree.
    counters().FieldCoinLimit += 1;
    b.core().CoinAppear = b.core().wasCoin = true;
    engine->scene().spawn(*b.Coin, b.object().position()).get<CoinManager>()->placed_by = &b.object();
    step(2);
    EXPECT_FALSE(box_symbol(b).enabled) << "a coin hides its box, shape and all";

    // A second box is needed, as the first one's symbol is now hidden by its coin.
    Box& other = *box_of_other_colour()->get<Box>();
    other.gameoverPick();
    step();
    EXPECT_GT(box_symbol(other).order, other.sprite()->order) << "still over its box above the shade";
}

TEST_F(Symbols, ThePausePanelSwitchesThemAndTheChoiceIsKept) {
    play_until_started();
    touches.back();
    step();
    ASSERT_TRUE(settings().setting);
    tap(obj("SymbolsBtn"));
    // The fallback of -1 is neither off (0) nor on (1), so a choice that was never stored fails
    // here too.
    EXPECT_EQ(prefs.get_int("Symbols", -1), 0);
    EXPECT_FALSE(box_symbol(box(1)).enabled);
    EXPECT_FALSE(truck_symbol().enabled);

    start_app(7);  // the next run of the app
    play_until_started();
    EXPECT_FALSE(box_symbol(box(1)).enabled) << "off stays off";
    touches.back();
    step();
    tap(obj("SymbolsBtn"));
    EXPECT_EQ(prefs.get_int("Symbols", -1), 1);
    // After the restart box 1 may be under a coin, which keeps its symbol hidden even when symbols
    // are on.
    EXPECT_TRUE(box_symbol(box(1)).enabled || box(1).core().CoinAppear);
    EXPECT_TRUE(truck_symbol().enabled);
}

// The numbered boxes wear the shape too: in a corner, drawn under the number's badge, so the
// number always reads whole; both follow the box through a new colour and the game-over lift.
class ExtremeSymbols : public ExtremeFixture {
protected:
    static Sprite& symbol(ExtremeBox& b) { return *b.object().find_child("Symbol")->get<Sprite>(); }
};

TEST_F(ExtremeSymbols, NumberedBoxesWearTheirColoursShapeUnderTheNumber) {
    play_until_started();
    start_episode();
    wait_for_truck();
    // Checks one box's whole stack, from back to front: box, symbol, badge, number. The ASSERT
    // leaves only this lambda, so the remaining boxes are still checked.
    auto check = [&](ExtremeBox& b) {
        ASSERT_NE(b.object().find_child("Symbol"), nullptr) << b.object().name;
        Sprite& s = symbol(b);
        EXPECT_TRUE(s.enabled) << b.object().name;
        EXPECT_EQ(s.image, ColourSymbol::image_of(b.core().BoxIndex)) << b.object().name;
        EXPECT_GT(s.order, b.sprite()->order) << "over its box";
        EXPECT_LT(s.order, b.boxNum->get<Sprite>()->order) << "under the number's badge";
        EXPECT_LT(b.boxNum->get<Sprite>()->order, b.boxNum->get<WorldText>()->order);
    };
    em().each_box(check);

    SceneObject* next = next_extreme_box();
    ASSERT_NE(next, nullptr);
    ExtremeBox& tapped = *next->get<ExtremeBox>();
    tap(*next);
    step();
    EXPECT_EQ(symbol(tapped).image, ColourSymbol::image_of(tapped.core().BoxIndex)) << "the shape of its new colour";

    // Sets the saved value directly, without the panel; the boxes pick it up on the next step. It
    // goes back to 1 before the lifted box is checked, because check expects an enabled symbol.
    shared(*engine).saved.ShowSymbols = 0;
    step();
    em().each_box([&](ExtremeBox& b) { EXPECT_FALSE(symbol(b).enabled) << b.object().name; });
    shared(*engine).saved.ShowSymbols = 1;

    ExtremeBox& picked = *next_extreme_box()->get<ExtremeBox>();
    picked.gameoverPick();
    step();
    // The same order must hold after the lift, so symbol, badge and number have to rise along with
    // the box.
    check(picked);
    EXPECT_GT(picked.boxNum->get<Sprite>()->order, picked.sprite()->order) << "the lifted box keeps its number in view";
}

// The extreme board's boxes wear their colour's shape too, in a corner clear of their number.
TEST_F(ExtremeSymbols, ExtremeBoxesWearTheirShape) {
    play_until_started();
    start_episode();
    step();
    int seen = 0;
    for (auto& ref : em().ExtremeBox) {
        auto* b = ref->get<ExtremeBox>();
        auto& symbol = *ref->find_child("Symbol")->get<Sprite>();
        // A negative index has no colour to compare, though the box must still have its Symbol
        // child, looked up above.
        if (b->core().BoxIndex < 0) continue;
        EXPECT_TRUE(symbol.enabled) << ref->name;
        EXPECT_EQ(symbol.image, ColourSymbol::image_of(b->core().BoxIndex)) << ref->name;
        ++seen;
    }
    // Keeps the loop from passing with nearly every box skipped: at least six must have been
    // compared.
    EXPECT_GT(seen, 5);
}

}  // namespace lb::test
