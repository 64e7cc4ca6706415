// `prefs show` and `prefs reset` on the command line.
#include "platform/prefs/prefs_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/prefs/file_preference_store.h"

namespace lb {
namespace {

// Each test hands a store to the command, in process through run, and checks the exit code along
// with the output streams or what the store then holds.
struct CommandResult {
    int code;
    std::string out, err;
};

CommandResult run(std::vector<std::string> args, PreferenceStore& store) {
    std::ostringstream out, err;
    int code = run_prefs_command(args, store, out, err);
    return {code, out.str(), err.str()};
}

TEST(PrefsCommand, ShowListsEveryEntrySortedByKeyWithOddKeysEscaped) {
    MemoryPreferenceStore store;
    store.set_int("first", 1);
    store.set_float("1Red", 0.25f);
    store.set_int("Coin", -7);
    store.set_int("two words\n", 2);
    CommandResult r = run({"show"}, store);
    EXPECT_EQ(r.code, 0);
    // Keys sort by byte value, so digits come before capitals and capitals before lower case: '1'
    // (0x31), 'C' (0x43), 'f' (0x66). Escaping the newline as %0A keeps the last entry on one
    // line.
    EXPECT_EQ(r.out,
              "1Red float 0.25\n"
              "Coin int -7\n"
              "first int 1\n"
              "two%20words%0A int 2\n");
    EXPECT_EQ(run({"prefs", "show"}, store).out, r.out);
}

TEST(PrefsCommand, ResetEmptiesTheStore) {
    MemoryPreferenceStore store;
    store.set_int("Coin", 5);
    CommandResult r = run({"reset"}, store);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(run({"show"}, store).out, "");
}

TEST(PrefsCommand, ResetThatCannotBeSavedFails) {
    Log log;
    // The test depends on this parent folder being missing, which is what makes the save fail.
    FilePreferenceStore store("/nonexistent-folder-for-lb-tests/prefs.txt", &log);
    CommandResult r = run({"reset"}, store);
    EXPECT_NE(r.code, 0);
    EXPECT_FALSE(r.err.empty());
}

TEST(PrefsCommand, UnknownOrMissingSubcommandIsAnError) {
    MemoryPreferenceStore store;
    store.set_int("Coin", 5);
    // The first element spells out the vector type, which lets the others be bare braces; {} is an
    // empty argument list.
    for (auto args : {std::vector<std::string>{"wipe"}, {}, {"show", "extra"}, {"reset", "now"}}) {
        CommandResult r = run(args, store);
        EXPECT_NE(r.code, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(r.err.empty());
    }
    // "reset now" has to be refused before anything is cleared.
    EXPECT_TRUE(store.has("Coin"));
}

}  // namespace
}  // namespace lb
