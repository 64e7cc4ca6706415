// The file preference store on a real file system: everything survives a restart, a crash at any
// step of a save leaves the old or the new contents (never a mix), damage is detected, kept aside
// and answered with the backup, and a failed write says so and keeps the old file.
#include "platform/prefs/file_preference_store.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/platform/prefs_test_support.h"

namespace lb {
namespace {

using prefs_test::Entries;
using prefs_test::same_entries;
namespace fs = std::filesystem;

const Entries old_contents = {{"Coin", 100}, {"1Red", 0.5f}, {"two words", 3}};
const Entries new_contents = {{"Coin", 250}, {"1Red", 0.5f}, {"two words", 3}};

class FilePreferenceStoreTest : public ::testing::Test {
protected:
    prefs_test::TempFolder folder;
    fs::path file = folder.path() / "prefs.txt";
    Log log;

    std::unique_ptr<FilePreferenceStore> open(SaveFaultHook fault = {}) {
        return std::make_unique<FilePreferenceStore>(file.string(), &log, std::move(fault));
    }
    static void put(PreferenceStore& store, const Entries& entries) {
        for (auto& [key, value] : entries) {
            bool ok = std::holds_alternative<int32_t>(value) ? store.set_int(key, std::get<int32_t>(value))
                                                             : store.set_float(key, std::get<float>(value));
            ASSERT_TRUE(ok) << key;
        }
    }
    // What a fresh start of the game would load, with its own log.
    Entries load_again(Log* fresh_log = nullptr) {
        Log ignored;
        return FilePreferenceStore(file.string(), fresh_log ? fresh_log : &ignored).entries();
    }
    // The file holds old_contents; the save that the test interrupts turns it into new_contents.
    void start_from_old_contents() { put(*open(), old_contents); }
    int log_lines_with(const std::string& text) const {
        int n = 0;
        for (auto& line : log.lines()) n += line.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(FilePreferenceStoreTest, EverythingSurvivesARestart) {
    auto entries = prefs_test::awkward_entries();
    put(*open(), entries);
    EXPECT_TRUE(same_entries(entries, load_again()));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FilePreferenceStoreTest, ChangingAKeysTypeSurvivesARestart) {
    auto store = open();
    ASSERT_TRUE(store->set_int("k", 5));
    ASSERT_TRUE(store->set_float("k", 2.5f));
    EXPECT_TRUE(same_entries({{"k", 2.5f}}, load_again()));
    EXPECT_EQ(store->get_int("k", -1), -1);
}

TEST_F(FilePreferenceStoreTest, FirstRunIsEmptyAndQuietAndWritesNothing) {
    auto store = open();
    EXPECT_TRUE(store->entries().empty());
    EXPECT_FALSE(store->has("Coin"));
    EXPECT_EQ(store->get_int("Coin"), 0);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(folder.names().empty());
}

TEST_F(FilePreferenceStoreTest, RemoveAllIsDurable) {
    start_from_old_contents();
    auto store = open();
    ASSERT_TRUE(store->remove_all());
    EXPECT_TRUE(store->entries().empty());
    EXPECT_TRUE(load_again().empty());
}

TEST_F(FilePreferenceStoreTest, SettingTheStoredValueAgainWritesNothing) {
    int saves = 0;
    auto store = open([&](SaveStep step) {
        saves += step == SaveStep::write_temp;
        return SaveFault::none;
    });
    ASSERT_TRUE(store->set_int("Box3", 1));
    ASSERT_TRUE(store->set_int("Box3", 1));
    ASSERT_TRUE(store->set_float("-0", 0.0f));
    ASSERT_TRUE(store->set_float("-0", -0.0f));  // a different float, so it is written
    EXPECT_EQ(saves, 3);
}

struct CrashCase {
    SaveStep step;
    bool new_on_disk;
};

TEST_F(FilePreferenceStoreTest, CrashAtAnyStepOfASaveLeavesOldOrNewContents) {
    const CrashCase cases[] = {
        {SaveStep::write_temp, false},   // the temporary file half written
        {SaveStep::sync_temp, false},    // after writing, before the flush
        {SaveStep::keep_backup, false},  // after the flush
        {SaveStep::replace, false},      // after the backup
        {SaveStep::sync_folder, true},   // after the rename
    };
    for (auto [step, new_on_disk] : cases) {
        SCOPED_TRACE(save_step_name(step));
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        start_from_old_contents();

        auto store = open([crash_at = step](SaveStep s) { return s == crash_at ? SaveFault::crash : SaveFault::none; });
        EXPECT_FALSE(store->set_int("Coin", 250));
        store.reset();  // the process is gone

        Log after_crash;
        EXPECT_TRUE(same_entries(new_on_disk ? new_contents : old_contents, load_again(&after_crash)));
        EXPECT_TRUE(after_crash.lines().empty());

        // The next run saves normally and leaves no leftovers of the crash.
        ASSERT_TRUE(open()->set_int("Coin", 300));
        EXPECT_EQ(load_again().at("Coin"), PrefValue(300));
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"prefs.txt", "prefs.txt.bak"}));
    }
}

TEST_F(FilePreferenceStoreTest, FailedWriteReturnsFalseLogsAndKeepsTheOldFile) {
    const CrashCase cases[] = {
        {SaveStep::write_temp, false},  // e.g. the disk is full
        {SaveStep::sync_temp, false},
        {SaveStep::keep_backup, false},
        {SaveStep::replace, false},
        {SaveStep::sync_folder, true},  // the new file is in place, but may not survive a power cut
    };
    for (auto [step, new_on_disk] : cases) {
        SCOPED_TRACE(save_step_name(step));
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        start_from_old_contents();
        log.clear();

        bool failing = true;
        auto store = open([&, fail_at = step](SaveStep s) {
            return failing && s == fail_at ? SaveFault::fail : SaveFault::none;
        });
        EXPECT_FALSE(store->set_int("Coin", 250));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(std::string("could not save ") + file.string() + " while " +
                                      save_step_name(step)),
                  std::string::npos)
            << log.lines()[0];
        EXPECT_EQ(store->get_int("Coin"), 250);  // the game goes on with the new value
        EXPECT_TRUE(same_entries(new_on_disk ? new_contents : old_contents, load_again()));
        EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

        // Setting the same value again retries, and then everything is on disk.
        failing = false;
        EXPECT_TRUE(store->set_int("Coin", 250));
        EXPECT_TRUE(same_entries(new_contents, load_again()));
    }
}

TEST_F(FilePreferenceStoreTest, RealWriteErrorsAreReportedNotHidden) {
    start_from_old_contents();
    fs::create_directory(file.string() + ".tmp");  // the temporary file cannot be created
    auto store = open();
    EXPECT_FALSE(store->set_int("Coin", 250));
    EXPECT_EQ(log_lines_with("could not save"), 1);
    EXPECT_EQ(store->get_int("Coin"), 250);
    EXPECT_TRUE(same_entries(old_contents, load_again()));

    Log other;
    FilePreferenceStore nowhere((folder.path() / "no such folder" / "prefs.txt").string(), &other);
    EXPECT_FALSE(nowhere.set_int("Coin", 1));
    EXPECT_FALSE(nowhere.remove_all());
    EXPECT_EQ(other.lines().size(), 2u);
    EXPECT_TRUE(nowhere.entries().empty());
}

struct Damage {
    const char* name;
    std::string (*apply)(std::string);
};

TEST_F(FilePreferenceStoreTest, DamagedFileIsKeptAsideAndTheBackupLoadedWithOneLogLine) {
    const Damage damages[] = {
        {"truncated to half", [](std::string b) { return b.substr(0, b.size() / 2); }},
        {"last byte lost", [](std::string b) { return b.substr(0, b.size() - 1); }},
        {"empty", [](std::string) { return std::string(); }},
        {"zeroed tail", [](std::string b) { return b.replace(b.size() - 24, 24, 24, '\0'); }},
        {"all zeros", [](std::string b) { return std::string(b.size(), '\0'); }},
        {"one bit flipped", [](std::string b) {
             b[b.size() / 2] ^= 0x10;
             return b;
         }},
        {"garbage", [](std::string) {
             std::string g;
             std::mt19937 random(7);
             for (int i = 0; i < 300; ++i) g += static_cast<char>(random());
             return g;
         }},
        {"another program's text", [](std::string) { return std::string("[settings]\nCoin=999\n"); }},
    };
    for (auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        start_from_old_contents();
        ASSERT_TRUE(open()->set_int("Coin", 250));  // file: new contents, backup: old contents
        const std::string damaged = damage.apply(prefs_test::read_bytes(file));
        prefs_test::write_bytes(file, damaged);
        log.clear();

        auto store = open();
        EXPECT_TRUE(same_entries(old_contents, store->entries()));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].find("prefs: " + file.string() + " is damaged ("), 0u) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("; loaded the backup"), std::string::npos) << log.lines()[0];
        EXPECT_EQ(prefs_test::read_bytes(file.string() + ".damaged-1"), damaged);

        // The good copy is back in place: the next start is an ordinary one.
        Log next_start;
        EXPECT_TRUE(same_entries(old_contents, load_again(&next_start)));
        EXPECT_TRUE(next_start.lines().empty());
    }
}

TEST_F(FilePreferenceStoreTest, DamagedFileNeverOverwritesAnEarlierOneKeptAside) {
    start_from_old_contents();
    prefs_test::write_bytes(file.string() + ".damaged-1", "from an earlier day");
    prefs_test::write_bytes(file, "torn");
    open();
    EXPECT_EQ(prefs_test::read_bytes(file.string() + ".damaged-1"), "from an earlier day");
    EXPECT_EQ(prefs_test::read_bytes(file.string() + ".damaged-2"), "torn");
}

TEST_F(FilePreferenceStoreTest, NoGoodCopyStartsEmptyAndKeepsBothAside) {
    start_from_old_contents();
    prefs_test::write_bytes(file, "torn");
    prefs_test::write_bytes(file.string() + ".bak", "also torn");
    auto store = open();
    EXPECT_TRUE(store->entries().empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("the backup is damaged too"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("starting empty"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(prefs_test::read_bytes(file.string() + ".damaged-1"), "torn");
    EXPECT_EQ(prefs_test::read_bytes(file.string() + ".bak.damaged-1"), "also torn");

    ASSERT_TRUE(store->set_int("Coin", 1));
    EXPECT_TRUE(same_entries({{"Coin", 1}}, load_again()));
}

TEST_F(FilePreferenceStoreTest, MissingFileWithAGoodBackupLoadsTheBackup) {
    start_from_old_contents();
    ASSERT_TRUE(open()->set_int("Coin", 250));
    fs::remove(file);
    log.clear();
    EXPECT_TRUE(same_entries(old_contents, open()->entries()));
    EXPECT_EQ(log_lines_with("is missing; loaded the backup"), 1);
    EXPECT_TRUE(fs::exists(file));
}

}  // namespace
}  // namespace lb
