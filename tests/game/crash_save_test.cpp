// The app killed at random moments while it saves: the store on disk must always load, and
// never lose a value whose write was acknowledged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "data/data_manager.h"
#include "data/shared_values.h"
#include "platform/prefs/file_preference_store.h"
#include "scenes/game_setup.h"
#include "tests/game/killed_child.h"
#include "tests/game/test_services.h"
#include "tests/temp_folder.h"

namespace lb::test {

namespace {

// The child: a real app on the file store, saving a rising coin balance as fast as it can and
// reporting each value once its save returned true.
[[noreturn]] void save_until_killed(const std::string& path, int ack_fd) {
    Log log;
    FilePreferenceStore store(path, &log);
    Engine engine(EngineDesc{.seed = 1, .prefs = &store});
    TestServices services;
    services.install(engine);
    auto* dm = engine.scene().find("DataManager")->get<DataManager>();
    int32_t coins = store.get_int("Coin");
    for (;;) {
        shared(engine).saved.TotalCoin = ++coins;
        dm->SaveCoin();
        if (store.get_int("Coin") == coins && write(ack_fd, &coins, sizeof coins) != sizeof coins) _exit(3);
    }
}

}  // namespace

TEST(CrashSafety, KilledWhileSavingNeverLosesAnAcknowledgedValue) {
    TempFolder dir("lb_crash");
    std::string path = (dir / "prefs.txt").string();
    std::mt19937 rng(20261223);
    int32_t acknowledged = 0;
    const int kRuns = 40;
    for (int run = 0; run < kRuns; ++run) {
        KilledChild child = KilledChild::start([&](int to_parent) { save_until_killed(path, to_parent); });
        int32_t v;
        // Half the runs die at any moment from the start (during the first run's setup too);
        // the other half once saving is under way, however slow the machine is.
        if (run % 2 == 1 && child.read_next(v)) acknowledged = v;
        std::this_thread::sleep_for(std::chrono::microseconds(500 + rng() % 20000));
        child.kill_now();
        while (child.read_next(v)) acknowledged = v;
        child.close_pipe();

        Log log;
        FilePreferenceStore reopened(path, &log);
        EXPECT_GE(reopened.get_int("Coin"), acknowledged) << "run " << run;
        // The first run's setup finishes before the first coin is saved.
        if (acknowledged > 0) {
            EXPECT_EQ(reopened.get_int("first"), 1) << "run " << run;
        }
        for (auto& line : log.lines()) ADD_FAILURE() << "run " << run << " logged: " << line;
    }
    EXPECT_GE(acknowledged, kRuns / 2) << "the child did save while it ran";
}

}  // namespace lb::test
