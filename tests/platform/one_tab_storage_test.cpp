// One tab plays at a time: two tabs on one localStorage never overwrite each other's progress,
// a tab that takes over reads the latest progress first, and a claim the storage refused at
// first is made once it accepts writes again.
//
// Plain C++ over TextStorage; the native build compiles no platform/web library, so the source
// is compiled into this test (the store's own is, likewise, in web_preference_store_test.cpp).
#include "platform/web/one_tab_storage.cpp"  // NOLINT: see above

#include <gtest/gtest.h>

#include "platform/web/web_preference_store.h"
#include "tests/platform/fake_text_storage.h"

namespace lb {
namespace {

using web_test::FakeStorage;

// One tab of the page: its claim, then its store, as the web shell makes them.
struct Tab {
    OneTabStorage storage;
    Log log;
    WebPreferenceStore store;
    Tab(FakeStorage& shared, const std::string& id) : storage(shared, id), store((storage.claim(), storage), &log) {}
};

TEST(OneTab, AStaleTabNeverOverwritesTheProgressOfTheTabThatTookOver) {
    FakeStorage local;
    Tab first(local, "tab-1");
    ASSERT_TRUE(first.store.set_int("Coin", 10));
    EXPECT_FALSE(first.storage.check_lost());

    Tab second(local, "tab-2");  // a second tab opens: it plays, the first one waits
    EXPECT_EQ(second.store.get_int("Coin"), 10);
    EXPECT_TRUE(first.storage.check_lost());
    ASSERT_TRUE(second.store.set_int("Coin", 25));

    EXPECT_FALSE(first.store.set_int("Coin", 11)) << "the stale tab's save is refused";
    EXPECT_TRUE(first.storage.lost());
    EXPECT_TRUE(first.log.contains(std::string("prefs: cannot save to the browser storage (") +
                                   OneTabStorage::kElsewhere + "); progress is kept in memory only"));

    // The first tab's player chooses to play there: the page reloads, claims and reads the latest.
    Tab again(local, "tab-3");
    EXPECT_EQ(again.store.get_int("Coin"), 25);
    EXPECT_FALSE(second.store.set_int("Coin", 26));
    EXPECT_TRUE(second.storage.lost());
    ASSERT_TRUE(again.store.set_int("Coin", 30));
    EXPECT_EQ(Tab(local, "tab-4").store.get_int("Coin"), 30);
}

TEST(OneTab, AClaimRefusedAtFirstIsMadeWhenTheStorageTakesWritesAgain) {
    FakeStorage local;
    local.items["loadingbay.tab"] = "an old tab, long closed";
    local.refuse = true;
    Tab tab(local, "tab-1");
    EXPECT_FALSE(tab.store.set_int("Coin", 5));
    EXPECT_FALSE(tab.storage.lost()) << "a write the storage refused is no sign of another tab";

    local.refuse = false;
    EXPECT_TRUE(tab.store.set_int("Coin", 6));
    EXPECT_EQ(local.items["loadingbay.tab"], "tab-1");
    EXPECT_TRUE(tab.log.contains("prefs: the browser storage takes writes again; progress is saved"));

    // But a tab that came meanwhile has the game, even though this tab's claim never landed.
    local.refuse = true;
    Tab late(local, "tab-2");
    local.items["loadingbay.tab"] = "tab-3";  // a third tab's claim did land
    local.refuse = false;
    EXPECT_FALSE(late.store.set_int("Coin", 7));
    EXPECT_TRUE(late.storage.lost());
}

TEST(OneTab, ATabThatOnlyWatchesAReplayIsNeverLost) {
    FakeStorage local;
    OneTabStorage watching(local, "tab-1");  // no claim: it plays a shared replay back
    Tab playing(local, "tab-2");
    EXPECT_FALSE(watching.check_lost());
    Tab another(local, "tab-3");
    EXPECT_FALSE(watching.check_lost());
    EXPECT_TRUE(playing.storage.check_lost());
}

TEST(OneTab, StorageThatCannotBeReadLeavesTheTabPlayingInMemory) {
    FakeStorage local;
    local.blocked = true;
    Tab tab(local, "tab-1");
    EXPECT_FALSE(tab.storage.check_lost());
    EXPECT_FALSE(tab.store.set_int("Coin", 5));
    EXPECT_EQ(tab.store.get_int("Coin"), 5);
    EXPECT_FALSE(tab.storage.lost());
}

}  // namespace
}  // namespace lb
