// The contract every preference store keeps, run over all three: memory (tests, fallback), the
// desktop file and the browser's localStorage entry. Missing keys and values of the other type
// read as the fallback, every key and value comes back exactly, a batch and a clear do what they
// say, and a durable store gives the next start what this one held.
//
// The browser store's code is compiled into web_preference_store_test.cpp, which this binary
// links with; only its header is needed here.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/log.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/web/web_preference_store.h"
#include "tests/platform/fake_text_storage.h"
#include "tests/platform/prefs_test_support.h"

namespace lb {
namespace {

using prefs_test::Entries;
using prefs_test::same_entries;

struct MemoryStores {
    static constexpr bool durable = false;
    MemoryPreferenceStore store;
    PreferenceStore& open() { return store; }
};

struct FileStores {
    static constexpr bool durable = true;
    prefs_test::TempFolder folder;
    Log log;
    std::unique_ptr<FilePreferenceStore> store;
    std::string path() const { return (folder.path() / "prefs.txt").string(); }
    std::unique_ptr<PreferenceStore> reopen() { return std::make_unique<FilePreferenceStore>(path(), &log); }
    PreferenceStore& open() {
        store = std::make_unique<FilePreferenceStore>(path(), &log);
        return *store;
    }
};

struct WebStores {
    static constexpr bool durable = true;
    web_test::FakeStorage storage;
    Log log;
    std::unique_ptr<WebPreferenceStore> store;
    std::unique_ptr<PreferenceStore> reopen() { return std::make_unique<WebPreferenceStore>(storage, &log); }
    PreferenceStore& open() {
        store = std::make_unique<WebPreferenceStore>(storage, &log);
        return *store;
    }
};

template <class Stores>
class PrefsContract : public ::testing::Test {
protected:
    Stores stores;
    // What the next start would read (durable stores), or the store itself (memory).
    Entries next_start(PreferenceStore& store) {
        if constexpr (Stores::durable) return stores.reopen()->entries();
        return store.entries();
    }
};

using AllStores = ::testing::Types<MemoryStores, FileStores, WebStores>;
class StoreNames {
public:
    template <class T>
    static std::string GetName(int) {
        if (std::is_same_v<T, MemoryStores>) return "Memory";
        if (std::is_same_v<T, FileStores>) return "File";
        return "Web";
    }
};
TYPED_TEST_SUITE(PrefsContract, AllStores, StoreNames);

TYPED_TEST(PrefsContract, StartsEmptyAndMissingKeysReadAsTheFallback) {
    PreferenceStore& s = this->stores.open();
    EXPECT_TRUE(s.entries().empty());
    EXPECT_FALSE(s.has("Coin"));
    EXPECT_EQ(s.get_int("Coin"), 0);
    EXPECT_EQ(s.get_int("Coin", -7), -7);
    EXPECT_EQ(s.get_float("1Red", 0.25f), 0.25f);
}

TYPED_TEST(PrefsContract, EachTypeReadsBackAndTheOtherTypeReadsAsTheFallback) {
    PreferenceStore& s = this->stores.open();
    ASSERT_TRUE(s.set_int("Coin", 42));
    ASSERT_TRUE(s.set_float("1Red", 0.5f));
    EXPECT_TRUE(s.has("Coin"));
    EXPECT_EQ(s.get_int("Coin", -1), 42);
    EXPECT_EQ(s.get_float("Coin", -1.f), -1.f) << "an int is not a float";
    EXPECT_EQ(s.get_float("1Red", -1.f), 0.5f);
    EXPECT_EQ(s.get_int("1Red", -1), -1) << "a float is not an int";

    ASSERT_TRUE(s.set_float("Coin", 2.5f));  // a key may change its type
    EXPECT_TRUE(s.has("Coin"));
    EXPECT_EQ(s.get_int("Coin", -1), -1);
    EXPECT_EQ(s.get_float("Coin", -1.f), 2.5f);
    EXPECT_TRUE(same_entries({{"Coin", 2.5f}, {"1Red", 0.5f}}, this->next_start(s)));
}

TYPED_TEST(PrefsContract, EveryKeyAndExtremeValueComesBackExactlyOneByOneOrInABatch) {
    const Entries awkward = prefs_test::awkward_entries();
    PreferenceStore& s = this->stores.open();
    for (auto& [key, value] : awkward) {
        bool ok = std::holds_alternative<int32_t>(value) ? s.set_int(key, std::get<int32_t>(value))
                                                         : s.set_float(key, std::get<float>(value));
        ASSERT_TRUE(ok) << key;
    }
    EXPECT_TRUE(same_entries(awkward, s.entries()));
    EXPECT_TRUE(same_entries(awkward, this->next_start(s)));

    ASSERT_TRUE(s.remove_all());
    EXPECT_TRUE(s.entries().empty());
    EXPECT_FALSE(s.has("HighScore"));
    EXPECT_TRUE(this->next_start(s).empty()) << "a clear lasts";

    ASSERT_TRUE(s.set_many(awkward));
    EXPECT_TRUE(same_entries(awkward, this->next_start(s)));
    EXPECT_EQ(s.get_int("HighScore"), std::numeric_limits<int32_t>::max());
}

}  // namespace
}  // namespace lb
