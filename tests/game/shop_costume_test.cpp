// The costume tab: pages, choosing, buying and wearing, and the costume on every box.
#include "gameplay/extreme_manager.h"
#include "shop_fixture.h"

namespace lb::test {

using Costumes = ShopFixture;

// Walks from the first page to the last and back by tapping the two page buttons, and checks that
// each disappears where there is nowhere further to go.
TEST_F(Costumes, PageButtonsHideAtTheEndsAndShowOnePageAtATime) {
    open_tab("CostumeTabBtn");
    auto page_is = [&](int p) {
        // Looks at all the pages, not just the wanted one, so a page left showing behind it fails
        // too.
        for (int k = 0; k < BoxManager::kPages; ++k)
            EXPECT_EQ(shown("CostumePage" + std::to_string(k)), k == p) << "page " << k << " while on " << p;
        EXPECT_EQ(shop().shopPage, p);
    };
    page_is(0);
    EXPECT_FALSE(shown("UpBtn"));
    EXPECT_TRUE(shown("DownBtn"));
    for (int p = 1; p <= 3; ++p) tap_ui("DownBtn");
    page_is(3);
    EXPECT_TRUE(shown("UpBtn"));
    EXPECT_TRUE(shown("DownBtn"));
    tap_ui("DownBtn");
    page_is(4);
    EXPECT_FALSE(shown("DownBtn")) << "page 4 is the last";
    EXPECT_TRUE(shown("UpBtn"));
    for (int p = 3; p >= 0; --p) tap_ui("UpBtn");
    page_is(0);
    EXPECT_FALSE(shown("UpBtn"));
    // Three taps and then one more reach page 4, and four lead back, so each tap must have run its
    // handler exactly once.
    EXPECT_EQ(log_count("DownBtnClick func"), 4);
    EXPECT_EQ(log_count("UpBtnClick func"), 4);
}

TEST_F(Costumes, ChoosingShowsBuyOrWearAndMovesTheMarks) {
    open_tab("CostumeTabBtn");
    EXPECT_FALSE(shown("BuyBtn"));
    EXPECT_FALSE(shown("SelectBtn"));
    tap_ui("Costume0");  // owned from the first run
    EXPECT_TRUE(shown("SelectBtn"));
    EXPECT_FALSE(shown("BuyBtn"));
    EXPECT_TRUE(shown("Costume0Checker"));
    EXPECT_TRUE(shown("Costume0Checking"));
    // Choosing another costume must move both marks and swap the button: costume 0 is owned and
    // offers SelectBtn, costume 5 is not and offers BuyBtn.
    tap_ui("Costume5");
    EXPECT_TRUE(shown("BuyBtn"));
    EXPECT_FALSE(shown("SelectBtn"));
    EXPECT_TRUE(shown("Costume5Checker"));
    EXPECT_FALSE(shown("Costume0Checker")) << "the first choice lets go of both marks";
    EXPECT_FALSE(shown("Costume0Checking"));
    // Compares addresses, so the shop must point at the very entry in the scene and not at one
    // like it.
    EXPECT_EQ(shop().CheckedBoxCostume.get(), &entry(5));
    // The Sold mark means owned. It stays on costume 0 when the choice moves on, and choosing
    // costume 5 does not set it.
    EXPECT_TRUE(shown("Costume0Sold"));
    EXPECT_FALSE(shown("Costume5Sold"));
}

TEST_F(Costumes, BuyingTakesExactlyThePriceAndKeepsCostumeAndCoins) {
    open_tab("CostumeTabBtn");
    tap_ui("Costume5");
    // Read from the entry, so the test holds if the price changes. A price of 0 would make the
    // one-short case below start at -1 coins.
    const int price = entry(5).price;
    ASSERT_GT(price, 0);

    coins() = price - 1;
    tap_ui("BuyBtn");
    EXPECT_EQ(coins(), price - 1) << "one coin short buys nothing";
    EXPECT_FALSE(entry(5).purchased);
    EXPECT_EQ(prefs.get_int("Box5"), 0);

    coins() = price + 37;  // a balance left over, so the saved coins cannot pass by being absent
    tap_ui("BuyBtn");
    EXPECT_EQ(coins(), 37);
    EXPECT_TRUE(entry(5).purchased);
    EXPECT_TRUE(shown("Costume5Sold"));
    EXPECT_TRUE(shown("SelectBtn"));
    EXPECT_FALSE(shown("BuyBtn"));
    EXPECT_EQ(shop().SelectedBox, 0) << "buying does not dress the boxes";
    EXPECT_EQ(prefs.get_int("Box5"), 1);
    EXPECT_EQ(prefs.get_int("Coin"), 37) << "the coins paid are stored with the costume";
    EXPECT_TRUE(engine->log().contains("5"));

    tap_ui("SelectBtn");
    EXPECT_EQ(shop().SelectedBox, 5);
    EXPECT_EQ(prefs.get_int("BoxCos"), 5);
    EXPECT_TRUE(engine->log().contains("Selected5"));
    // The Worn marks follow the selection in the next frame, not in the tap itself.
    step();
    EXPECT_TRUE(shown("Costume5Worn"));
    EXPECT_FALSE(shown("Costume0Worn"));

    start_app();  // a restart: owned and worn, the coins still spent
    step();
    EXPECT_EQ(shop().SelectedBox, 5);
    EXPECT_EQ(box(1).sprite()->image, "box_costume_5");
    EXPECT_EQ(coins(), 37);
    open_tab("CostumeTabBtn");
    EXPECT_TRUE(shown("Costume5Sold"));
}

TEST_F(Costumes, SelectWithNothingChosenOnlyWritesTheSelection) {
    // No costume has been tapped, so SelectButton has no entry to work on. It still writes the
    // current SelectedBox to BoxCos, but does not reach its log line.
    shop().SelectedBox = 3;
    shop().SelectButton();
    EXPECT_EQ(prefs.get_int("BoxCos"), 3);
    EXPECT_EQ(log_count("SelectButton func"), 0);
}

// Board boxes and extreme boxes wear the stored costume from their start.
TEST_F(Costumes, EveryBoxWearsTheCostumeAndItsCover) {
    struct Case {
        int costume;
        int cover;  // -1: none
    };
    // Costume 7 goes with cover 21, costume 8 with cover 0 and costume 9 with none. Cover 0 is a
    // real cover, so a test for non-zero would lose it.
    for (Case c : {Case{7, 21}, Case{8, 0}, Case{9, -1}}) {
        SCOPED_TRACE("costume " + std::to_string(c.costume));
        // Boxes dress in their start, so the key is stored before the app and its scene come up.
        prefs.set_int("BoxCos", c.costume);
        start_app();
        step();
        auto& extreme = engine->scene().create("TestExtremeBox");
        extreme.add<Sprite>(SpriteDesc{.image = "box"});
        auto& cover = engine->scene().create("TestExtremeCover", &extreme);
        cover.add<Sprite>(SpriteDesc{.image = "white"});
        // The cover is linked before the step below, because ExtremeBox dresses itself and its
        // cover when it starts.
        extreme.add<ExtremeBox>().Cover = &cover;
        step();

        const std::string want_cover = c.cover < 0 ? "" : "box_cover_" + std::to_string(c.cover);
        std::vector<std::pair<Sprite*, SceneObject*>> boxes;
        std::vector<bool> has_cover;
        // Board boxes carry Box and the extreme one ExtremeBox, which are different types. Their
        // sprite, cover and flag go into two lists filled in the same order, so index i means the
        // same box in both.
        for (auto& r : gm().BoxObj) {
            boxes.push_back({r->get<Sprite>(), r->get<Box>()->Cover.get()});
            has_cover.push_back(r->get<Box>()->hasCover);
        }
        boxes.push_back({extreme.get<Sprite>(), &cover});
        has_cover.push_back(extreme.get<ExtremeBox>()->hasCover);
        // The extreme box alone makes one entry, so more than one shows that board boxes were
        // checked as well.
        ASSERT_GT(boxes.size(), 1u);
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].first->image, "box_costume_" + std::to_string(c.costume));
            EXPECT_EQ(has_cover[i], c.cover >= 0);
            if (c.cover >= 0)
                EXPECT_EQ(boxes[i].second->get<Sprite>()->image, want_cover);
            else
                EXPECT_FALSE(boxes[i].second->active_self());
        }
    }
}

TEST_F(Costumes, AStoredCostumeOutOfRangeWearsThePlainBox) {
    prefs.set_int("BoxCos", 99);
    // 99 has no costume, so the boxes fall back to the plain image instead of asking for
    // box_costume_99.
    start_app();
    step();
    EXPECT_EQ(box(1).sprite()->image, "box");
}

}  // namespace lb::test
