// The browser's preference store over a storage that behaves like localStorage and can fail as
// it does: every value survives a reload, a damaged entry is logged, kept aside and answered
// with defaults, and a storage that refuses writes keeps the game going in memory, saying so
// once until writes work again.
//
// The store's code is plain C++ (its localStorage binding is apart, in local_storage.cpp), but
// the native build compiles no platform/web library, so it is compiled into this test.
#include "platform/web/web_preference_store.cpp"  // NOLINT: see above

#include <gtest/gtest.h>

#include <map>

#include "tests/platform/fake_text_storage.h"
#include "tests/platform/prefs_test_support.h"

namespace lb {
namespace {

using prefs_test::Entries;
using prefs_test::same_entries;
using web_test::FakeStorage;

class WebPreferenceStoreTest : public ::testing::Test {
protected:
    FakeStorage storage;
    Log log;

    static void put(PreferenceStore& store, const Entries& entries) {
        for (auto& [key, value] : entries) {
            bool ok = std::holds_alternative<int32_t>(value) ? store.set_int(key, std::get<int32_t>(value))
                                                             : store.set_float(key, std::get<float>(value));
            ASSERT_TRUE(ok) << key;
        }
    }
    // What the next visit of the page would load.
    Entries reload(Log* fresh_log = nullptr) {
        Log ignored;
        return WebPreferenceStore(storage, fresh_log ? fresh_log : &ignored).entries();
    }
};

TEST_F(WebPreferenceStoreTest, EveryKeyAndValueSurvivesAReloadInOneEntry) {
    auto entries = prefs_test::awkward_entries();
    {
        WebPreferenceStore store(storage, &log);
        put(store, entries);
    }
    EXPECT_TRUE(same_entries(entries, reload()));
    ASSERT_EQ(storage.items.size(), 1u);
    EXPECT_EQ(storage.items.begin()->first, "loadingbay.prefs");
    // What lands in localStorage is plain ASCII, whatever the keys were.
    for (unsigned char c : storage.items.begin()->second) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << int(c);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(WebPreferenceStoreTest, AValueIsWrittenAtOnceAndAnUnchangedOneIsNotWrittenAgain) {
    WebPreferenceStore store(storage, &log);
    ASSERT_TRUE(store.set_int("Coin", 5));
    EXPECT_EQ(reload().at("Coin"), PrefValue(5));
    const int writes = storage.writes;
    ASSERT_TRUE(store.set_int("Coin", 5));
    EXPECT_EQ(storage.writes, writes);
    ASSERT_TRUE(store.set_float("Coin", 5.0f));  // another type is another value
    EXPECT_EQ(storage.writes, writes + 1);
    EXPECT_EQ(store.get_int("Coin", -1), -1);
    EXPECT_EQ(store.get_float("Coin"), 5.0f);
}

TEST_F(WebPreferenceStoreTest, DamagedEntriesAreKeptAsideInTurnAndTheGameStartsEmpty) {
    const struct {
        const char* what;
        std::string text;
    } damaged[] = {
        {"a wrong checksum", "loadingbay-prefs 1\nCoin int 99999\ncrc32 00000000\n"},
        {"cut short", "loadingbay-prefs 1\nCoin int 12"},
        {"not ours", "{\"Coin\": 5}"},
        {"empty", ""},
    };
    int n = 0;
    for (auto& d : damaged) {
        SCOPED_TRACE(d.what);
        ++n;
        storage.items["loadingbay.prefs"] = d.text;
        log.clear();
        WebPreferenceStore store(storage, &log);
        EXPECT_TRUE(store.entries().empty());
        const std::string aside = "loadingbay.prefs.damaged-" + std::to_string(n);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].rfind("prefs: localStorage entry loadingbay.prefs is damaged (", 0), 0u)
            << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("), kept as " + aside + "; starting empty"), std::string::npos) << log.lines()[0];
        EXPECT_EQ(storage.items.at(aside), d.text);
        EXPECT_EQ(storage.items.count("loadingbay.prefs"), 0u);
        // The game goes on and saves afresh; the next visit is a normal one.
        ASSERT_TRUE(store.set_int("Coin", 7));
        Log next;
        EXPECT_EQ(reload(&next).at("Coin"), PrefValue(7));
        EXPECT_TRUE(next.lines().empty());
    }
}

TEST_F(WebPreferenceStoreTest, AStorageThatRefusesWritesKeepsTheGameInMemoryAndSaysSoOnce) {
    WebPreferenceStore store(storage, &log);
    ASSERT_TRUE(store.set_int("Coin", 1));
    storage.refuse = true;
    EXPECT_FALSE(store.set_int("Coin", 2));
    EXPECT_FALSE(store.set_int("HighScore", 300));
    EXPECT_EQ(store.get_int("Coin"), 2);
    EXPECT_EQ(store.get_int("HighScore"), 300);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0],
              "prefs: cannot save to the browser storage (QuotaExceededError: the quota has been exceeded); "
              "progress is kept in memory only");
    EXPECT_EQ(reload().at("Coin"), PrefValue(1));  // the last value that was saved

    storage.refuse = false;
    EXPECT_TRUE(store.set_int("Coin", 3));  // the first write that works saves everything
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1], "prefs: the browser storage takes writes again; progress is saved");
    EXPECT_TRUE(same_entries({{"Coin", 3}, {"HighScore", 300}}, reload()));
}

TEST_F(WebPreferenceStoreTest, StorageThatCannotBeReadIsNeverWrittenOver) {
    storage.items["loadingbay.prefs"] = "progress of an earlier visit";
    storage.blocked = true;
    WebPreferenceStore store(storage, &log);
    EXPECT_TRUE(store.entries().empty());
    storage.blocked = false;  // even when the storage comes back during the visit
    EXPECT_FALSE(store.set_int("Coin", 4));
    EXPECT_EQ(store.get_int("Coin"), 4);
    EXPECT_FALSE(store.remove_all());
    EXPECT_EQ(storage.items.at("loadingbay.prefs"), "progress of an earlier visit");
    EXPECT_EQ(storage.writes, 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0],
              "prefs: the browser storage cannot be read (SecurityError: access denied); starting empty, "
              "progress is kept in memory only");
}

TEST_F(WebPreferenceStoreTest, ADamagedEntryThatCannotBeKeptAsideIsNotWrittenOver) {
    storage.items["loadingbay.prefs"] = "loadingbay-prefs 1\nCoin int 12";
    storage.refuse = true;
    WebPreferenceStore store(storage, &log);
    storage.refuse = false;
    EXPECT_FALSE(store.set_int("Coin", 4));
    EXPECT_EQ(store.get_int("Coin"), 4);
    EXPECT_EQ(storage.items.at("loadingbay.prefs"), "loadingbay-prefs 1\nCoin int 12");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("could not be kept aside (QuotaExceededError"), std::string::npos) << log.lines()[0];
    // The next visit, with room again, keeps it aside and saves as usual.
    WebPreferenceStore next(storage, &log);
    EXPECT_TRUE(next.set_int("Coin", 5));
    EXPECT_EQ(storage.items.at("loadingbay.prefs.damaged-1"), "loadingbay-prefs 1\nCoin int 12");
}

TEST_F(WebPreferenceStoreTest, RemoveAllEmptiesTheEntry) {
    WebPreferenceStore store(storage, &log);
    put(store, {{"Coin", 9}, {"1Red", 0.25f}});
    ASSERT_TRUE(store.remove_all());
    EXPECT_TRUE(store.entries().empty());
    EXPECT_TRUE(reload().empty());
}

}  // namespace
}  // namespace lb
