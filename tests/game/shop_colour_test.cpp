// The colour tab without a renderer: previews, the brightness slider, paying, the stored keys,
// damaged keys and the warning line. (Picking under a finger needs drawing: picker_test.cpp.)
#include <cmath>
#include <limits>

#include "shop/colour_warning.h"
#include "shop_fixture.h"

namespace lb::test {

using Colours = ShopFixture;

// Counted from 0, while the widgets and the stored keys count from 1: defaults()[2] belongs to
// PreviewBox3 and to the key 3Red.
const std::array<Color, 5>& defaults() { return BoxManager::kDefaultColors; }

TEST_F(Colours, TheSliderBlendsTheChosenBoxTowardsBlackOrWhite) {
    open_tab("ColorTabBtn");
    tap_ui("PreviewBox2");
    const Color base = defaults()[1];
    struct Case {
        float value;
        Color want;
    };
    // Distance from the middle, doubled, is the share of black or white. At 0.25 it is (0.5 -
    // 0.25) * 2 = 0.5 towards black, at 0.75 it is 0.5 towards white, and the ends give pure black
    // and white.
    for (Case c :
         {Case{0.f, {0, 0, 0, 1}}, Case{0.5f, {0.2f, 0.2f, 0.2f, 1}}, Case{0.75f, lerp(base, {1, 1, 1, 1}, 0.5f)},
          Case{1.f, {1, 1, 1, 1}}, Case{0.25f, lerp(base, {0, 0, 0, 1}, 0.5f)}}) {
        // The box's shown colour and the picker's base differ on purpose. At 0.5 the grey must
        // stay, and at 0.25 and 0.75 the result must come from the base. Set again each round, so
        // no blend carries over.
        obj("PreviewBox2").get<UIImage>()->color = {0.2f, 0.2f, 0.2f, 1};  // picked earlier
        picker().nativeColor = base;
        slider().value = c.value;
        step();
        EXPECT_TRUE(same_color(preview(1), c.want)) << "slider at " << c.value << " (0.5 leaves the box as it is)";
        EXPECT_TRUE(same_color(preview(0), defaults()[0])) << "only the chosen box changes";
    }
}

TEST_F(Colours, AnotherBoxChosenOffCentreBlendsFromItsOwnColour) {
    open_tab("ColorTabBtn");
    tap_ui("PreviewBox1");
    slider().value = 0.25f;
    step();
    const Color first = preview(0);
    // The slider still stands at 0.25, so choosing box 4 darkens it by half at once. The blend
    // must start from box 4's own colour, not from the base of box 1.
    tap_ui("PreviewBox4");
    EXPECT_TRUE(shown("BoxCheck4"));
    EXPECT_FALSE(shown("BoxCheck1"));
    EXPECT_TRUE(same_color(preview(3), lerp(defaults()[3], {0, 0, 0, 1}, 0.5f)));
    EXPECT_TRUE(same_color(preview(0), first)) << "the box left behind keeps its blend";
}

TEST_F(Colours, LeavingWithoutPayingShowsTheStoredColoursAgain) {
    open_tab("ColorTabBtn");
    tap_ui("PreviewBox3");
    slider().value = 1.f;
    step();
    EXPECT_TRUE(same_color(preview(2), {1, 1, 1, 1}));
    // Changing tabs without paying drops the white preview.
    tap_ui("CostumeTabBtn");
    // Centred before the tab opens again, because an off-centre slider would blend the chosen box
    // at once, as the end of this test shows.
    slider().value = 0.5f;  // the slider back in the middle: the previews stay as stored
    tap_ui("ColorTabBtn");
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(same_color(preview(k), defaults()[size_t(k)])) << k;
    EXPECT_EQ(prefs.get_float("3Red"), defaults()[2].r);

    slider().value = 0.75f;  // off centre: the chosen box blends its last base colour again
    step();
    EXPECT_TRUE(same_color(preview(2), lerp(picker().nativeColor, {1, 1, 1, 1}, 0.5f)));
}

TEST_F(Colours, PayingExactlyOneHundredStoresTheFiveColours) {
    open_tab("ColorTabBtn");
    tap_ui("PreviewBox5");
    slider().value = 0.f;
    step();
    // Back in the middle the slider leaves the box alone, so box 5 keeps the black it was given at
    // 0.
    slider().value = 0.5f;
    coins() = 99;
    tap_ui("ConfirmColorBtn");
    EXPECT_EQ(coins(), 99);
    EXPECT_EQ(prefs.get_float("5Red"), defaults()[4].r) << "refused: nothing stored";

    // Exactly the price is enough and leaves 0, while 99 above was refused.
    coins() = 100;
    tap_ui("ConfirmColorBtn");
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(prefs.get_int("Coin"), 0);
    EXPECT_EQ(prefs.get_float("5Red"), 0.f);
    EXPECT_EQ(prefs.get_float("5Green"), 0.f);
    EXPECT_EQ(prefs.get_float("5Blue"), 0.f);
    // Paying stores all five boxes, so an untouched one is written with the colour it already had.
    EXPECT_EQ(prefs.get_float("1Green"), defaults()[0].g);
    EXPECT_FALSE(prefs.has("5Alpha"));

    start_app();  // a restart: the paid colours come back, with alpha 1
    EXPECT_TRUE(same_color(shared(*engine).shop.BoxColor[4], {0, 0, 0, 1}));
    EXPECT_EQ(coins(), 0);
}

TEST_F(Colours, PreviewBoxesWearTheSelectedCostumeAndItsCover) {
    for (int costume : {8, 9}) {
        SCOPED_TRACE("costume " + std::to_string(costume));
        // The costume is read when the app starts, so the key has to be set before start_app.
        prefs.set_int("BoxCos", costume);
        start_app();
        open_tab("ColorTabBtn");
        for (int k = 1; k <= 5; ++k) {
            const std::string n = std::to_string(k);
            EXPECT_EQ(obj("PreviewBox" + n).get<UIImage>()->image, "box_costume_" + std::to_string(costume));
            // Costume 8 has a cover and costume 9 has none, so the cover widget must be hidden for
            // 9.
            EXPECT_EQ(shown("PreviewCover" + n), costume == 8);
            if (costume == 8) {
                EXPECT_EQ(obj("PreviewCover" + n).get<UIImage>()->image, "box_cover_0");
            }
        }
    }
}

TEST_F(Colours, DamagedColourKeysAreClampedWhenLoaded) {
    prefs.set_float("1Red", 2.5f);
    prefs.set_float("2Green", -1.f);
    // Clamping cannot repair a value that is not finite, so NaN and infinity fall back to that
    // channel's default. Infinity does not become 1, though 2.5 does.
    prefs.set_float("3Blue", std::numeric_limits<float>::quiet_NaN());
    prefs.set_float("4Red", std::numeric_limits<float>::infinity());
    start_app();
    const auto& c = shared(*engine).shop.BoxColor;
    EXPECT_EQ(c[0].r, 1.f);
    EXPECT_EQ(c[1].g, 0.f);
    EXPECT_EQ(c[2].b, defaults()[2].b) << "not a finite number: the colour's own default";
    EXPECT_EQ(c[3].r, defaults()[3].r);
    EXPECT_EQ(c[0].g, defaults()[0].g) << "good channels load as stored";
}

TEST_F(Colours, TheWarningNamesCloseBoxesAndTheDeficiencyNoteTheDefaults) {
    // Starts as true, so the false expected below must have been written by message().
    bool warning = true;
    EXPECT_EQ(ColourWarning::message(defaults(), false, &warning), "To red-weak eyes boxes 1 & 5 look alike (+1 more)");
    EXPECT_FALSE(warning) << "the defaults are told apart with normal colour vision";

    // A copy, so the changes below leave the shared defaults as they are. Entries 3 and 1 are
    // boxes 4 and 2 in the text.
    auto near = defaults();
    near[3] = {0.36f, 0.97f, 0.40f, 1};
    near[1] = {0.372f * 1.02f, 1.0f, 0.372f, 1};
    std::string text = ColourWarning::message(near, false, &warning);
    EXPECT_TRUE(warning);
    EXPECT_EQ(text, "Careful! Boxes 2 & 4 are too alike to tell apart");
    // The flag pointer can be left out, and the second argument picks the Korean text.
    EXPECT_EQ(ColourWarning::message(near, true), "주의! 2 & 4번 상자 색이 너무 비슷해서 구별하기 어려워요");

    open_tab("ColorTabBtn");
    step();
    EXPECT_EQ(obj("ColorWarning").get<UIText>()->text, ColourWarning::message(defaults(), false));
}

}  // namespace lb::test
