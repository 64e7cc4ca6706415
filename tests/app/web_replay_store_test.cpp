// The browser's replay keeping over a storage like localStorage: the newest 20, newest first,
// old entries removed, and a full storage refusing a replay without losing the kept ones.
#include "app/web_replay_store.h"

#include <gtest/gtest.h>

#include <map>

namespace lb {
namespace {

class MapStorage final : public TextStorage {
public:
    std::map<std::string, std::string> items;
    bool full = false;
    StoredText get(const std::string& key) const override {
        auto it = items.find(key);
        return it == items.end() ? StoredText{} : StoredText{StoredText::ok, it->second, {}};
    }
    bool set(const std::string& key, const std::string& text, std::string& error) override {
        if (full) {
            error = "QuotaExceededError";
            return false;
        }
        items[key] = text;
        return true;
    }
    bool remove(const std::string& key, std::string&) override {
        items.erase(key);
        return true;
    }
};

TEST(WebReplayStore, KeepsTheNewestTwentyAndSurvivesAFullStorage) {
    MapStorage storage;
    WebReplayStore store(storage);
    for (uint8_t i = 0; i < 23; ++i) ASSERT_TRUE(store.keep({i, 0xff, 0}));
    auto recent = WebReplayStore(storage).recent();  // as the next visit finds it
    ASSERT_EQ(recent.size(), ReplayStore::kKept);
    EXPECT_EQ(recent.front(), (std::vector<uint8_t>{22, 0xff, 0}));
    EXPECT_EQ(recent.back()[0], 3);
    EXPECT_EQ(storage.items.size(), ReplayStore::kKept + 1) << "the oldest entries are gone";

    storage.full = true;
    EXPECT_FALSE(store.keep({99}));
    EXPECT_EQ(store.recent().front()[0], 22);
}

}  // namespace
}  // namespace lb
