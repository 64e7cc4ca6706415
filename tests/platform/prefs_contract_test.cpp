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
#include <optional>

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
    bool fail_writes(bool) { return false; }  // memory cannot fail
};

struct FileStores {
    static constexpr bool durable = true;
    prefs_test::TempFolder folder;
    Log log;
    std::unique_ptr<FilePreferenceStore> store;
    std::optional<SaveStep> failing;  // the step at which every save fails, as on a full disk
    std::string path() const { return (folder.path() / "prefs.txt").string(); }
    std::unique_ptr<PreferenceStore> reopen() { return std::make_unique<FilePreferenceStore>(path(), &log); }
    PreferenceStore& open() {
        store = std::make_unique<FilePreferenceStore>(
            path(), &log, [this](SaveStep step) { return step == failing ? SaveFault::fail : SaveFault::none; });
        return *store;
    }
    bool fail_writes(bool on, SaveStep at = SaveStep::write_temp) {
        failing = on ? std::optional(at) : std::nullopt;
        return true;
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
    bool fail_writes(bool on) {
        storage.refuse = on;
        return true;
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

// A write that fails: one of values that belong together keeps nothing of them, in memory either,
// so no later write carries them to storage; any other keeps its value in memory for this run.
TYPED_TEST(PrefsContract, AFailedAllOrNoneWriteKeepsNothingAndAnyOtherKeepsItsValueInMemory) {
    PreferenceStore& s = this->stores.open();
    ASSERT_TRUE(s.set_int("Coin", 100));
    if (!this->stores.fail_writes(true)) GTEST_SKIP() << "this store's writes cannot fail";
    EXPECT_FALSE(s.set_all_or_none({{"Coin", 80}, {"ItemTruckSlow", 1}}));
    EXPECT_TRUE(same_entries({{"Coin", 100}}, s.entries()));
    EXPECT_FALSE(s.set_int("HighScore", 500));
    EXPECT_EQ(s.get_int("HighScore"), 500);
    this->stores.fail_writes(false);
    ASSERT_TRUE(s.set_int("Sound", 1));
    EXPECT_TRUE(same_entries({{"Coin", 100}, {"HighScore", 500}, {"Sound", 1}}, this->next_start(s)));
    ASSERT_TRUE(s.set_all_or_none({{"Coin", 80}, {"ItemTruckSlow", 1}}));
    EXPECT_TRUE(
        same_entries({{"Coin", 80}, {"HighScore", 500}, {"Sound", 1}, {"ItemTruckSlow", 1}}, this->next_start(s)));
}

// A save that fails at any step, after its rename too, leaves a file that the next save puts
// right: the refused values never outlive the next write.
TEST(FileStoreAllOrNone, AFailureAtAnyStepIsUndoneByTheNextSave) {
    for (SaveStep step :
         {SaveStep::write_temp, SaveStep::sync_temp, SaveStep::keep_backup, SaveStep::replace, SaveStep::sync_folder}) {
        SCOPED_TRACE(save_step_name(step));
        FileStores stores;
        PreferenceStore& s = stores.open();
        ASSERT_TRUE(s.set_int("Coin", 100));
        stores.fail_writes(true, step);
        EXPECT_FALSE(s.set_all_or_none({{"Coin", 80}, {"ItemTruckSlow", 1}}));
        EXPECT_TRUE(same_entries({{"Coin", 100}}, s.entries()));
        stores.fail_writes(false);
        ASSERT_TRUE(s.set_int("Sound", 1));
        EXPECT_TRUE(same_entries({{"Coin", 100}, {"Sound", 1}}, stores.reopen()->entries()));
    }
}

}  // namespace
}  // namespace lb
