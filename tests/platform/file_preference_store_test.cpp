// The file preference store on a real file system: everything survives a restart, a crash at any
// step of a save leaves the old or the new contents (never a mix), damage is detected, kept aside
// and answered with the backup, and a failed write says so and keeps the old file.
#include "platform/prefs/file_preference_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <sstream>

#include "platform/prefs/prefs_command.h"
#include "platform/prefs/prefs_text.h"
#include "tests/platform/prefs_test_support.h"

namespace lb {
namespace {

using prefs_test::Entries;
using prefs_test::same_entries;
namespace fs = std::filesystem;

// Each test works on one file in a temporary folder, and opening a store is what loads it, so a
// restart is simply a second store on the same path. A typical test fills the file through
// start_from_old_contents, opens a store whose fault hook can stop a save at a chosen SaveStep,
// changes a value and reads the result back with load_again. Tests that loop over cases share the
// fixture's folder and log, so they recreate the folder, and clear the log before counting its
// lines.
const Entries old_contents = {{"Coin", 100}, {"1Red", 0.5f}, {"two words", 3}};
const Entries new_contents = {{"Coin", 250}, {"1Red", 0.5f}, {"two words", 3}};

class FilePreferenceStoreTest : public ::testing::Test {
protected:
    // Declared before file, which is built from its path; members are initialised in this order.
    prefs_test::TempFolder folder;
    fs::path file = folder.path() / "prefs.txt";
    Log log;

    // Loads the file anew on each call and logs to the fixture's log. An empty hook injects no
    // faults.
    std::unique_ptr<FilePreferenceStore> open(SaveFaultHook fault = {}) {
        return std::make_unique<FilePreferenceStore>(file.string(), &log, std::move(fault));
    }
    // Chooses the setter by the type the entry holds, so 100 goes through set_int and 0.5f through
    // set_float. Each call is a save of its own. A failed ASSERT here leaves only this helper, not
    // the test that called it.
    static void put(PreferenceStore& store, const Entries& entries) {
        for (auto& [key, value] : entries) {
            bool ok = std::holds_alternative<int32_t>(value) ? store.set_int(key, std::get<int32_t>(value))
                                                             : store.set_float(key, std::get<float>(value));
            ASSERT_TRUE(ok) << key;
        }
    }
    // What a fresh start of the game would load, with its own log.
    Entries load_again(Log* fresh_log = nullptr) {
        // The fixture's log stays untouched by the reload, so counts on it concern only the store
        // under test.
        Log ignored;
        return FilePreferenceStore(file.string(), fresh_log ? fresh_log : &ignored).entries();
    }
    // The file holds old_contents; the save that the test interrupts turns it into new_contents.
    void start_from_old_contents() { put(*open(), old_contents); }
    int log_lines_with(const std::string& text) const {
        int n = 0;
        // A line adds 0 or 1, however often the text occurs in it.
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
    // The first store is still open here, so a set that returned true must already be on disk and
    // not wait for the destructor.
    EXPECT_TRUE(same_entries({{"k", 2.5f}}, load_again()));
    // The float replaced the int under the same key, so the int reader gets its fallback.
    EXPECT_EQ(store->get_int("k", -1), -1);
}

TEST_F(FilePreferenceStoreTest, FirstRunIsEmptyAndQuietAndWritesNothing) {
    auto store = open();
    EXPECT_TRUE(store->entries().empty());
    EXPECT_FALSE(store->has("Coin"));
    EXPECT_EQ(store->get_int("Coin"), 0);
    EXPECT_TRUE(log.lines().empty());
    // Opening alone creates no file, not even a temporary one.
    EXPECT_TRUE(folder.names().empty());
}

TEST_F(FilePreferenceStoreTest, RemoveAllIsDurable) {
    start_from_old_contents();
    auto store = open();
    ASSERT_TRUE(store->remove_all());
    EXPECT_TRUE(store->entries().empty());
    // The cleared state has to be a valid empty file. Merely deleting the file would bring the old
    // entries back, because a missing file with a good backup is answered with the backup.
    EXPECT_TRUE(load_again().empty());
}

TEST_F(FilePreferenceStoreTest, SettingTheStoredValueAgainWritesNothing) {
    int saves = 0;
    auto store = open([&](SaveStep step) {
        // The hook is asked once per save for this step, so counting it counts saves.
        saves += step == SaveStep::write_temp;
        return SaveFault::none;
    });
    ASSERT_TRUE(store->set_int("Box3", 1));
    ASSERT_TRUE(store->set_int("Box3", 1));
    ASSERT_TRUE(store->set_float("-0", 0.0f));
    ASSERT_TRUE(store->set_float("-0", -0.0f));  // a different float, so it is written
    // Only the repeated Box3 is skipped: 1 + 0 + 1 + 1 = 3. Since 0.0f == -0.0f is true, a store
    // that compared floats with == would skip the last write as well and give 2.
    EXPECT_EQ(saves, 3);
}

TEST_F(FilePreferenceStoreTest, ABatchIsOneSaveAndACrashLeavesAllOrNoneOfIt) {
    start_from_old_contents();
    int saves = 0;
    const std::map<std::string, PrefValue> batch{{"Coin", 250}, {"Outbox.0.used", 1}, {"Outbox.0.seq", 7}};
    // The temporary store lives to the end of this statement, so the hook's reference to saves
    // stays valid for the whole save.
    ASSERT_TRUE(open([&](SaveStep step) {
                    saves += step == SaveStep::write_temp;
                    return SaveFault::none;
                })->set_many(batch));
    EXPECT_EQ(saves, 1);
    auto after = load_again();
    for (auto& [key, value] : batch) EXPECT_EQ(after.at(key), value) << key;

    // The second half needs the old contents again, without the batch that was just saved.
    fs::remove_all(folder.path());
    fs::create_directories(folder.path());
    start_from_old_contents();
    // At this step the temporary file is complete but not yet renamed, the last moment at which
    // the old file must still be the one loaded.
    auto crashing = open([](SaveStep s) { return s == SaveStep::replace ? SaveFault::crash : SaveFault::none; });
    EXPECT_FALSE(crashing->set_many(batch));
    crashing.reset();
    EXPECT_TRUE(same_entries(old_contents, load_again()));
}

// One interruption of a save and what the next start finds. It serves both crashes and reported
// failures, since the rename decides the outcome in both.
struct CrashCase {
    SaveStep step;
    // True only for sync_folder, the one step that comes after the rename.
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

        // The step is copied into crash_at because a structured binding cannot be captured by name
        // before C++20.
        auto store = open([crash_at = step](SaveStep s) { return s == crash_at ? SaveFault::crash : SaveFault::none; });
        EXPECT_FALSE(store->set_int("Coin", 250));
        store.reset();  // the process is gone

        Log after_crash;
        EXPECT_TRUE(same_entries(new_on_disk ? new_contents : old_contents, load_again(&after_crash)));
        // A temporary file left by the crash is no damage, so the next start says nothing about
        // it.
        EXPECT_TRUE(after_crash.lines().empty());

        // The next run saves normally and leaves no leftovers of the crash.
        ASSERT_TRUE(open()->set_int("Coin", 300));
        EXPECT_EQ(load_again().at("Coin"), PrefValue(300));
        // The crash may have left a .tmp file; the save just made has to use it up or remove it.
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"prefs.txt", "prefs.txt.bak"}));
    }
}

TEST_F(FilePreferenceStoreTest, FailedWriteReturnsFalseLogsAndKeepsTheOldFile) {
    const CrashCase cases[] = {
        {SaveStep::write_temp, false},  // e.g. the disk is full
        {SaveStep::sync_temp, false},  {SaveStep::keep_backup, false}, {SaveStep::replace, false},
        {SaveStep::sync_folder, true},  // the new file is in place, but may not survive a power cut
    };
    for (auto [step, new_on_disk] : cases) {
        SCOPED_TRACE(save_step_name(step));
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        start_from_old_contents();
        // The log still holds the failure line of the previous case, which would upset the count
        // of one below.
        log.clear();

        bool failing = true;
        // failing is captured by reference so that the test can end the fault on this same store,
        // while the step is copied.
        auto store = open(
            [&, fail_at = step](SaveStep s) { return failing && s == fail_at ? SaveFault::fail : SaveFault::none; });
        EXPECT_FALSE(store->set_int("Coin", 250));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(
            log.lines()[0].find(std::string("could not save ") + file.string() + " while " + save_step_name(step)),
            std::string::npos)
            << log.lines()[0];
        EXPECT_EQ(store->get_int("Coin"), 250);  // the game goes on with the new value
        EXPECT_TRUE(same_entries(new_on_disk ? new_contents : old_contents, load_again()));
        // Unlike a crash, a failure leaves the process running, so the store itself has to clear
        // up its temporary file.
        EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

        // Setting the same value again retries, and then everything is on disk.
        failing = false;
        // Memory already holds 250, yet this must write. The skip for an unchanged value may apply
        // only when the last save reached the disk.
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
    // The parent folder does not exist, so a save has nowhere to put even its temporary file.
    FilePreferenceStore nowhere((folder.path() / "no such folder" / "prefs.txt").string(), &other);
    EXPECT_FALSE(nowhere.set_int("Coin", 1));
    EXPECT_FALSE(nowhere.remove_all());
    EXPECT_EQ(other.lines().size(), 2u);
    // remove_all returned false, but it still emptied the entries in memory, including the Coin
    // set above.
    EXPECT_TRUE(nowhere.entries().empty());
}

// A way to spoil a good file: apply takes its bytes and returns those to write in its place. The
// lambdas capture nothing, so they convert to a plain function pointer.
struct Damage {
    const char* name;
    std::string (*apply)(std::string);
};

TEST_F(FilePreferenceStoreTest, DamagedFileIsKeptAsideAndTheBackupLoadedWithOneLogLine) {
    // Some cases change the length and others keep it, such as the zeroed tail and the flipped
    // bit, so a check of the length alone would not pass. The zeroed tail needs a file of at least
    // 24 bytes.
    const Damage damages[] = {
        {"truncated to half", [](std::string b) { return b.substr(0, b.size() / 2); }},
        {"last byte lost", [](std::string b) { return b.substr(0, b.size() - 1); }},
        {"empty", [](std::string) { return std::string(); }},
        {"zeroed tail", [](std::string b) { return b.replace(b.size() - 24, 24, 24, '\0'); }},
        {"all zeros", [](std::string b) { return std::string(b.size(), '\0'); }},
        {"one bit flipped",
         [](std::string b) {
             // 0x10 has a single bit set, so one byte changes and the length does not; a '1'
             // (0x31) would become '!' (0x21).
             b[b.size() / 2] ^= 0x10;
             return b;
         }},
        {"garbage",
         [](std::string) {
             std::string g;
             // The fixed seed gives the same 300 bytes on every run, so a failure can be repeated.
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
        // The backup is one save behind, so Coin reads 100 and not 250.
        EXPECT_TRUE(same_entries(old_contents, store->entries()));
        ASSERT_EQ(log.lines().size(), 1u);
        // Position 0 means that the line begins with this text, not merely contains it.
        EXPECT_EQ(log.lines()[0].find("prefs: " + file.string() + " is damaged ("), 0u) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("; loaded the backup"), std::string::npos) << log.lines()[0];
        // The damaged bytes are kept exactly as they were found.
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
    // Opening is enough to move the damaged file aside; no save is needed.
    open();
    EXPECT_EQ(prefs_test::read_bytes(file.string() + ".damaged-1"), "from an earlier day");
    // Number 1 is taken, so the next free number is used.
    EXPECT_EQ(prefs_test::read_bytes(file.string() + ".damaged-2"), "torn");
}

TEST_F(FilePreferenceStoreTest, NoGoodCopyStartsEmptyAndKeepsBothAside) {
    start_from_old_contents();
    prefs_test::write_bytes(file, "torn");
    prefs_test::write_bytes(file.string() + ".bak", "also torn");
    auto store = open();
    EXPECT_TRUE(store->entries().empty());
    // Both damaged copies are reported in a single line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("the backup is damaged too"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("starting empty"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(prefs_test::read_bytes(file.string() + ".damaged-1"), "torn");
    EXPECT_EQ(prefs_test::read_bytes(file.string() + ".bak.damaged-1"), "also torn");

    // Once both copies are aside the store saves normally, unlike one whose path cannot be read.
    ASSERT_TRUE(store->set_int("Coin", 1));
    EXPECT_TRUE(same_entries({{"Coin", 1}}, load_again()));
}

TEST_F(FilePreferenceStoreTest, MissingFileWithAGoodBackupLoadsTheBackup) {
    start_from_old_contents();
    // start_from_old_contents saves once per key, so its own backup is still one key short. This
    // further save makes the backup hold all of old_contents.
    ASSERT_TRUE(open()->set_int("Coin", 250));
    fs::remove(file);
    log.clear();
    EXPECT_TRUE(same_entries(old_contents, open()->entries()));
    EXPECT_EQ(log_lines_with("is missing; loaded the backup"), 1);
    // Loading the backup also puts the main file back, before any save.
    EXPECT_TRUE(fs::exists(file));
}

// A path that is there but is not a regular file the store can read: each case makes one.
struct PathProblem {
    const char* name;
    // Creates the problem at the given path, which may be the file's or its backup's.
    void (*make)(const fs::path& file);
    // The part of the message that follows the path.
    const char* says;
};

// Two of these would trap a store that simply opened and read: opening a pipe for reading waits
// for a writer, and /dev/zero never ends. The device is reached through a symbolic link, so the
// store must judge what the link points to.
const PathProblem path_problems[] = {
    {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "is a folder, not a file"},
    {"a named pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "is a named pipe, not a file"},
    {"a device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "is a device, not a file"},
    {"under a file", [](const fs::path& f) { prefs_test::write_bytes(f.parent_path(), "x"); },
     "cannot be opened (Not a directory)"},
    {"no permission",
     [](const fs::path& f) {
         // The contents are valid, so the permissions alone can cause the error.
         prefs_test::write_bytes(f, prefs_text::encode_file({{"Coin", 1}}));
         fs::permissions(f, fs::perms::none);
     },
     "cannot be opened (Permission denied)"},
};

TEST_F(FilePreferenceStoreTest, APathThatIsNotAReadableFileIsAnErrorThatMovesNothing) {
    for (auto& problem : path_problems) {
        SCOPED_TRACE(problem.name);
        const std::string name = problem.name;
        if (name == "no permission" && ::geteuid() == 0) continue;  // root reads anything
        // The file itself, then its backup with the file missing.
        for (bool backup : {false, true}) {
            SCOPED_TRACE(backup ? "the backup" : "the file");
            fs::remove_all(folder.path());
            fs::create_directories(folder.path());
            // In this case the folder part of the path, x, becomes a regular file, so nothing can
            // exist below it.
            const fs::path opened = name == "under a file" ? folder.path() / "x" / "prefs.txt" : file;
            // For the backup round nothing is created at the main path, which sends the store on
            // to the backup.
            const fs::path target = backup ? fs::path(opened.string() + ".bak") : opened;
            problem.make(target);
            const auto before = folder.names();
            log.clear();

            ::alarm(20);  // a store that blocks on the pipe fails here instead of hanging
            FilePreferenceStore store(opened.string(), &log);
            ::alarm(0);
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(store.problem().find(target.string() + " " + problem.says), std::string::npos) << store.problem();
            EXPECT_EQ(log.lines()[0], store.problem());
            EXPECT_TRUE(store.entries().empty());

            // The game goes on in memory and nothing on disk changes.
            EXPECT_FALSE(store.set_int("Coin", 5));
            // Clears the memory although the disk refuses, so the next set_int is a real change
            // again and the third failed save.
            EXPECT_FALSE(store.remove_all());
            EXPECT_FALSE(store.set_int("Coin", 5));
            EXPECT_EQ(store.get_int("Coin"), 5);
            EXPECT_EQ(store.failed_saves(), 3);
            EXPECT_EQ(store.last_failure(), store.problem());
            EXPECT_EQ(folder.names(), before);
            // The problem was logged on opening; the three refused saves add no lines of their
            // own.
            EXPECT_EQ(log.lines().size(), 1u);

            // `prefs show` and `prefs reset` say what is wrong and fail.
            for (const char* command : {"show", "reset"}) {
                std::ostringstream out, err;
                ::alarm(20);
                EXPECT_EQ(run_prefs_on_file(opened.string(), command, out, err), 1);
                ::alarm(0);
                EXPECT_NE(err.str().find(problem.says), std::string::npos) << err.str();
                // The complaint goes to the error stream only, so the output never looks like a
                // list of entries.
                EXPECT_EQ(out.str(), "");
                EXPECT_EQ(folder.names(), before);
            }
            if (name == "under a file") break;  // its backup is under the same file
        }
    }
}

TEST_F(FilePreferenceStoreTest, ShowingADamagedStoreMovesNothing) {
    start_from_old_contents();
    ASSERT_TRUE(open()->set_int("Coin", 250));  // file: new contents, backup: old contents
    prefs_test::write_bytes(file, "torn");
    const auto before = folder.names();

    std::ostringstream out, err;
    // Damage with a good backup still counts as success, unlike the path problems above, which
    // return 1.
    EXPECT_EQ(run_prefs_on_file(file.string(), "show", out, err), 0);
    EXPECT_NE(out.str().find("Coin int 100\n"), std::string::npos) << out.str();  // what the game would load
    EXPECT_NE(err.str().find("is damaged"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("left in place (read only)"), std::string::npos) << err.str();
    EXPECT_EQ(folder.names(), before);
    EXPECT_EQ(prefs_test::read_bytes(file), "torn");

    // Neither a log nor a fault hook is needed. Read-only access refuses the write below and
    // leaves the damaged file where it is.
    FilePreferenceStore read_only(file.string(), nullptr, {}, StoreAccess::read_only);
    EXPECT_FALSE(read_only.set_int("Coin", 1));
    EXPECT_EQ(folder.names(), before);
}

// The file holds the board token: no other local user may read it, nor its backup.
TEST_F(FilePreferenceStoreTest, TheFileAndItsBackupAreTheOwnersAlone) {
    auto mode_of = [](const fs::path& p) {
        struct stat st {};
        // EXPECT rather than ASSERT, because the lambda returns a value and ASSERT works only in
        // functions returning void.
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        // Keeps the permission bits and drops the file type: 0100600 for a regular file becomes
        // 0600.
        return st.st_mode & 0777;
    };
    const fs::path backup = file.string() + ".bak";
    {
        auto store = open();
        ASSERT_TRUE(store->set_int("Coin", 1));
        // The backup first appears with this second save, since the first had no old file to keep.
        ASSERT_TRUE(store->set_int("Coin", 2));
    }
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_EQ(mode_of(backup), 0600u);

    // Files saved before, readable by everyone, are tightened on the next save.
    fs::permissions(file, fs::perms(0644));
    fs::permissions(backup, fs::perms(0644));
    ASSERT_TRUE(open()->set_int("Coin", 3));
    EXPECT_EQ(mode_of(file), 0600u);
    // The backup may be the old file itself, linked under a second name, so its 0644 would carry
    // over unless the mode is tightened there too.
    EXPECT_EQ(mode_of(backup), 0600u);
    EXPECT_EQ(load_again().at("Coin"), PrefValue(int32_t(3)));
}

}  // namespace
}  // namespace lb
