// A browser whose storage is full: a purchase that does not fit is refused on the screen, in the
// player's language, and nothing of it is kept, neither the coins nor the goods, this visit or
// the next; what does fit is bought as usual.
#include "game_fixture.h"
#include "platform/web/web_preference_store.h"
#include "services/toast.h"
#include "shop/box_costume.h"
#include "shop/box_manager.h"
#include "tests/platform/fake_text_storage.h"

namespace lb::test {

namespace {

constexpr int32_t kCoins = 500;

// One visit of the page on `storage`, on the title screen.
struct Visit {
    Log store_log;
    std::unique_ptr<WebPreferenceStore> store;
    std::unique_ptr<Engine> engine;
    TestServices services;  // goes before the engine
    Visit(web_test::FakeStorage& storage, const std::string& language) {
        store = std::make_unique<WebPreferenceStore>(storage, &store_log);
        engine = std::make_unique<Engine>(EngineDesc{.seed = 2, .prefs = store.get(), .system_language = language});
        services.install(*engine);
        engine->step({}, 1.0 / 60);
    }
    BoxManager& shop() { return *engine->scene().find("BoxManager")->get<BoxManager>(); }
    std::string toast() {
        auto* t = engine->scene().find("Toast");
        return t && !t->destroyed() ? t->get<Toast>()->text() : "";
    }
};

// A device set up in `language` with coins, its storage then full to the last byte.
web_test::FakeStorage full_device(const std::string& language) {
    web_test::FakeStorage storage;
    {
        Visit first(storage, language);
        first.store->set_int("Coin", kCoins);
    }
    storage.quota = storage.bytes();
    return storage;
}

}  // namespace

TEST(StorageFull, APurchaseThatDoesNotFitIsRefusedOnScreenAndCostsNothing) {
    struct Buy {
        const char* what;
        std::function<void(Visit&)> act;
        std::function<bool(const PreferenceStore&)> has_goods;
    } buys[] = {
        {"an item", [](Visit& v) { v.shop().buy_item(BoxManager::Item::TruckSlow); },
         [](const PreferenceStore& s) { return s.get_int("ItemTruckSlow") == 1; }},
        {"a costume",
         [](Visit& v) {
             v.shop().CheckedBoxCostume = v.engine->scene().find("Costume5")->get<BoxCostume>();
             v.shop().BuyCostume();
         },
         [](const PreferenceStore& s) { return s.get_int("Box5") == 1; }},
        {"colours",
         [](Visit& v) {
             v.engine->scene().find("PreviewBox1")->get<UIImage>()->color = {0.25f, 0.5f, 0.75f, 1};
             v.shop().ConfirmColor();
         },
         [](const PreferenceStore& s) { return s.get_float("1Red") == 0.25f; }},
    };
    struct Language {
        const char* device;
        const char* note;
    } languages[] = {{"English", "It could not be saved, so nothing was bought.\nNo coins were taken."},
                     {"Korean", "저장할 수 없어서 사지 않았어요.\n코인은 그대로예요."}};
    for (const Buy& b : buys)
        for (const Language& l : languages) {
            SCOPED_TRACE(std::string(b.what) + " in " + l.device);
            web_test::FakeStorage storage = full_device(l.device);
            // A costume's and a colour's keys are there already and their entry keeps its length:
            // this storage refuses every write.
            storage.refuse = std::string(b.what) != "an item";
            {
                Visit v(storage, l.device);
                b.act(v);
                EXPECT_EQ(shared(*v.engine).saved.TotalCoin, kCoins) << "nothing charged";
                EXPECT_FALSE(b.has_goods(*v.store)) << "nothing had";
                EXPECT_FALSE(shared(*v.engine).shop.TruckSlow);
                EXPECT_EQ(v.engine->audio().count_played("CantBuy"), 1);
                EXPECT_EQ(v.toast(), l.note);
                // Room again: a later save carries nothing of the refused purchase.
                storage.refuse = false;
                storage.quota = SIZE_MAX;
                EXPECT_TRUE(v.store->set_int("Sound", 1));
            }
            Visit next(storage, l.device);
            EXPECT_EQ(shared(*next.engine).saved.TotalCoin, kCoins);
            EXPECT_FALSE(b.has_goods(*next.store));
        }
}

// Wearing another costume is kept before the boxes wear it: refused, they keep the old one.
TEST(StorageFull, ACostumeChoiceThatCannotBeSavedLeavesTheBoxesAsTheyWere) {
    web_test::FakeStorage storage = full_device("English");
    storage.quota = SIZE_MAX;
    {
        Visit owner(storage, "English");
        ASSERT_TRUE(owner.store->set_int("Box5", 1));
    }
    storage.refuse = true;
    {
        Visit v(storage, "English");
        v.shop().CheckedBoxCostume = v.engine->scene().find("Costume5")->get<BoxCostume>();
        v.shop().SelectButton();
        EXPECT_EQ(v.shop().SelectedBox, 0);
        EXPECT_EQ(v.toast(), "It could not be saved, so nothing was changed.");
    }
    storage.refuse = false;
    Visit next(storage, "English");
    EXPECT_EQ(next.store->get_int("BoxCos"), 0);
}

// With room for it, the same purchase goes through in one write.
TEST(StorageFull, APurchaseThatFitsIsBoughtInOneWrite) {
    web_test::FakeStorage storage = full_device("English");
    storage.quota = SIZE_MAX;
    const int before = storage.writes;
    {
        Visit v(storage, "English");
        v.shop().buy_item(BoxManager::Item::TruckSlow);
        EXPECT_EQ(storage.writes, before + 1);
        EXPECT_EQ(v.toast(), "");
    }
    Visit next(storage, "English");
    EXPECT_EQ(shared(*next.engine).saved.TotalCoin, kCoins - BoxManager::kItemPrice);
    EXPECT_TRUE(shared(*next.engine).shop.TruckSlow);
}

}  // namespace lb::test
