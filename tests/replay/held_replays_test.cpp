// Replays held past the newest kept games while something still needs them, in each of the
// device's stores (memory, the desktop's folder, the browser's storage): kept however many games
// follow, let go once no longer needed (at the next game kept at the latest), and never more than the outbox holds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "app/file_replay_store.h"
#include "app/web_replay_store.h"
#include "replay/replay_store.h"
#include "tests/platform/fake_text_storage.h"

namespace lb::test {

namespace {

namespace fs = std::filesystem;

struct Stores {
    fs::path dir = fs::temp_directory_path() / ("lb_held_" + std::to_string(::getpid()));
    web_test::FakeStorage storage;
    Stores() { fs::remove_all(dir); }
    ~Stores() { fs::remove_all(dir); }
    std::unique_ptr<ReplayStore> make(const std::string& kind) {
        if (kind == "memory") return std::make_unique<MemoryReplayStore>();
        if (kind == "file") return std::make_unique<FileReplayStore>((dir / "replays").string());
        return std::make_unique<WebReplayStore>(storage);
    }
};

// A replay of game `n`: its bytes say which.
std::vector<uint8_t> game(int n) { return {uint8_t(n), uint8_t(n >> 8), 0x5a}; }
int which(const std::vector<uint8_t>& bytes) { return bytes[0] | bytes[1] << 8; }

bool holds_game(const ReplayStore& s, int n) {
    for (auto& bytes : s.recent())
        if (which(bytes) == n) return true;
    return false;
}

}  // namespace

TEST(HeldReplays, ANeededReplayOutlivesTheNewestGamesAndGoesOnceNotNeeded) {
    for (const char* kind : {"memory", "file", "web"}) {
        SCOPED_TRACE(kind);
        Stores stores;
        auto store = stores.make(kind);
        bool needed = true;
        store->set_needed([&](const std::vector<uint8_t>& bytes) { return needed && which(bytes) == 1; });
        for (int n = 1; n <= int(ReplayStore::kKept) + 5; ++n) ASSERT_TRUE(store->keep(game(n)));
        auto recent = store->recent();
        ASSERT_EQ(recent.size(), ReplayStore::kKept + 1);
        EXPECT_EQ(which(recent.front()), int(ReplayStore::kKept) + 5) << "newest first";
        EXPECT_EQ(which(recent.back()), 1) << "the held one after the newest";
        EXPECT_FALSE(holds_game(*store, 2)) << "the others went as before";

        needed = false;
        ASSERT_TRUE(store->keep(game(100)));
        EXPECT_FALSE(holds_game(*store, 1));
        EXPECT_EQ(store->recent().size(), ReplayStore::kKept);
        if (std::string(kind) == "file") {
            size_t files = 0;
            for (auto& e : fs::directory_iterator(stores.dir / "replays")) files += e.path().extension() == ".lbr";
            EXPECT_EQ(files, ReplayStore::kKept);
        }
    }
}

TEST(HeldReplays, NoMoreAreHeldThanTheOutboxCanWaitFor) {
    for (const char* kind : {"memory", "file", "web"}) {
        SCOPED_TRACE(kind);
        Stores stores;
        auto store = stores.make(kind);
        store->set_needed([](const std::vector<uint8_t>&) { return true; });
        const int games = int(ReplayStore::kKept + ReplayStore::kHeldAtMost) + 10;
        for (int n = 1; n <= games; ++n) ASSERT_TRUE(store->keep(game(n)));
        auto recent = store->recent();
        ASSERT_EQ(recent.size(), ReplayStore::kKept + ReplayStore::kHeldAtMost);
        EXPECT_EQ(which(recent.back()), games - int(recent.size()) + 1) << "the oldest went first";
    }
}

}  // namespace lb::test
