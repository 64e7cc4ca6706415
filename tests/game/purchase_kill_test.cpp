// Money and what it buys, killed at every write: the app is stopped after each write of the
// store in turn (a store that keeps only its first N writes, as a disk does when the process dies
// after them), and what was kept must add up: the coins gone are exactly the price of the goods
// there, for every kind of purchase, and a game's start either has used its items or left them
// all for the next game. Then the same with real kills: a process that buys everything on the
// desktop's file store, killed (SIGKILL) in the middle of each of its purchases in turn.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "game_fixture.h"
#include "killed_child.h"
#include "services/daily_game.h"
#include "platform/prefs/file_preference_store.h"
#include "shop/box_costume.h"
#include "shop/box_manager.h"
#include "shop/costume_prices.h"

namespace lb::test {

namespace {

// Memory that keeps only the first `survive` writes; every later one fails and is lost. Each
// call is one write, a batch as much as one key, as the file and browser stores make it.
class DiesAfterWrites final : public PreferenceStore {
public:
    DiesAfterWrites(const PrefMap& start, int survive) : left_(survive) { kept.set_many(start); }
    bool has(const std::string& key) const override { return kept.has(key); }
    int32_t get_int(const std::string& key, int32_t fallback) const override { return kept.get_int(key, fallback); }
    float get_float(const std::string& key, float fallback) const override { return kept.get_float(key, fallback); }
    bool set_int(const std::string& key, int32_t value) override { return write() && kept.set_int(key, value); }
    bool set_float(const std::string& key, float value) override { return write() && kept.set_float(key, value); }
    bool set_many(const PrefMap& values) override { return write() && kept.set_many(values); }
    bool set_all_or_none(const PrefMap& values) override { return write() && kept.set_many(values); }
    bool remove_all() override { return write() && kept.remove_all(); }
    PrefMap entries() const override { return kept.entries(); }
    // Negative once a write was lost: the app was killed before it finished.
    int writes_left() const { return left_; }
    MemoryPreferenceStore kept;

private:
    bool write() { return left_-- > 0; }
    int left_;
};

// One start of the app on `store`, on the title screen.
struct App {
    std::unique_ptr<Engine> engine;
    TestServices services;  // goes before the engine
    TouchTracker touches;
    int next_id = 1;
    explicit App(PreferenceStore& store) {
        engine = std::make_unique<Engine>(EngineDesc{.seed = 4, .prefs = &store, .system_language = "English"});
        services.install(*engine);
        step();
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine->step(touches.take_frame(), 1.0 / 60);
    }
    SceneObject& obj(const std::string& name) { return *engine->scene().find(name); }
    BoxManager& shop() { return *obj("BoxManager").get<BoxManager>(); }
    GamePlayManager& gm() { return *obj("GameManager").get<GamePlayManager>(); }
    // A finger down on a button and up on it in the next frame: the button acts on the lift.
    void tap(const std::string& name) {
        ASSERT_TRUE(obj(name).active()) << name << " is not on the screen";
        Rect r = screen_rect_of(engine->scene(), obj(name), engine->screen_w(), engine->screen_h());
        const Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
        const int id = next_id++;
        touches.press(id, at);
        step();
        touches.release(id, at);
        step();
    }
    // A game that ends before it began: no coins earned, no best beaten.
    void play_to_results() {
        engine->load_scene_now("GameScene");
        step();
        for (int i = 0; i < 600 && (gm().ready || gm().once); ++i) step();
        gm().gameover = true;
        step(int(2.5 * 60));
    }
};

const char* const kItemKeys[] = {"ItemTruckSlow", "ItemFeverMore", "ItemClearBomb"};
constexpr int32_t kCoins = 1000;

// A device after its first start, with coins to spend.
PrefMap started_device() {
    MemoryPreferenceStore store;
    { App first(store); }
    store.set_int("Coin", kCoins);
    return store.entries();
}

int items_pending(const PreferenceStore& s) {
    int n = 0;
    for (const char* key : kItemKeys) n += s.get_int(key, 0) == 1;
    return n;
}

// The price of every costume owned beyond the plain box.
int32_t costumes_worth(const PreferenceStore& s) {
    int32_t worth = 0;
    for (int k = 1; k < BoxManager::kCostumes; ++k)
        if (s.get_int("Box" + std::to_string(k), 0) == 1) worth += kCostumePrices[size_t(k)];
    return worth;
}

const Color kNewColours[5] = {
    {0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.9f, 0.1f, 1}, {0.1f, 0.1f, 0.9f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.9f, 0.9f, 0.1f, 1}};

// How many of the 15 colour channels hold the new colours.
int new_channels(const PreferenceStore& s) {
    const char* names[3] = {"Red", "Green", "Blue"};
    int n = 0;
    for (int i = 0; i < 5; ++i) {
        const float want[3] = {kNewColours[i].r, kNewColours[i].g, kNewColours[i].b};
        for (int c = 0; c < 3; ++c) n += s.get_float(std::to_string(i + 1) + names[c], -1) == want[c];
    }
    return n;
}

// Runs `act` on an app killed after each write in turn, from the first write on, until a run
// gets through; `check` looks at what each run kept. The number of cuts tried.
int kill_at_every_write(const PrefMap& start, const std::function<void(App&)>& act,
                        const std::function<void(const PreferenceStore&, const std::string&)>& check) {
    for (int survive = 0; survive < 200; ++survive) {
        DiesAfterWrites store(start, survive);
        {
            App app(store);
            act(app);
        }
        check(store.kept, "killed after " + std::to_string(survive) + " writes");
        if (store.writes_left() >= 0) return survive + 1;
    }
    ADD_FAILURE() << "the act never got through";
    return 0;
}

}  // namespace

TEST(KilledAtEveryWrite, AnItemIsNeverPaidForWithoutItNorHadWithoutPaying) {
    const PrefMap start = started_device();
    struct Case {
        const char* where;
        std::function<void(App&)> buy_three;
    } cases[] = {
        {"the title's shop",
         [](App& a) {
             a.shop().buy_item(BoxManager::Item::TruckSlow);
             a.shop().buy_item(BoxManager::Item::FeverMore);
             a.shop().buy_item(BoxManager::Item::ClearBomb);
         }},
        {"the results' chips",
         [](App& a) {
             a.play_to_results();
             for (const char* chip : {"ResultTruckSlow", "ResultFeverMore", "ResultClearBomb"}) a.tap(chip);
         }},
        {"the pause panel's chips",
         [](App& a) {
             a.engine->load_scene_now("GameScene");
             a.step();
             a.touches.back();
             a.step();
             for (const char* chip : {"PauseTruckSlow", "PauseFeverMore", "PauseClearBomb"}) a.tap(chip);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        int bought = 0;
        const int cuts =
            kill_at_every_write(start, c.buy_three, [&](const PreferenceStore& kept, const std::string& at) {
                const int items = items_pending(kept);
                EXPECT_EQ(kCoins - kept.get_int("Coin"), items * BoxManager::kItemPrice) << at;
                bought = items;
            });
        EXPECT_EQ(bought, 3) << "the run that got through bought all three";
        EXPECT_GE(cuts, 4) << "a cut before each of the three sales and after the last";
    }
}

TEST(KilledAtEveryWrite, ACostumeIsNeverPaidForWithoutItNorWornWithoutIt) {
    constexpr int kCostume = 5;
    kill_at_every_write(
        started_device(),
        [](App& a) {
            a.shop().CheckedBoxCostume = a.obj("Costume" + std::to_string(kCostume)).get<BoxCostume>();
            a.shop().BuyCostume();
            a.shop().SelectButton();
        },
        [](const PreferenceStore& kept, const std::string& at) {
            EXPECT_EQ(kCoins - kept.get_int("Coin"), costumes_worth(kept)) << at;
            const int worn = kept.get_int("BoxCos");
            EXPECT_TRUE(worn == 0 || (worn == kCostume && kept.get_int("Box5") == 1)) << at << ": wears " << worn;
        });
}

TEST(KilledAtEveryWrite, NewColoursAreNeverHadForNothingNorPartNew) {
    kill_at_every_write(
        started_device(),
        [](App& a) {
            for (int i = 0; i < 5; ++i)
                a.obj("PreviewBox" + std::to_string(i + 1)).get<UIImage>()->color = kNewColours[i];
            a.shop().ConfirmColor();
        },
        [](const PreferenceStore& kept, const std::string& at) {
            const int fresh = new_channels(kept);
            EXPECT_TRUE(fresh == 0 || fresh == 15) << at << ": " << fresh << " of the 15 channels are new";
            EXPECT_EQ(kCoins - kept.get_int("Coin"), fresh == 15 ? BoxManager::kColorPrice : 0) << at;
        });
}

// A game that used its items has cleared all three; one killed before that leaves all three.
TEST(KilledAtEveryWrite, AGamesStartUsesItsItemsOnceWhereverItIsKilled) {
    PrefMap start = started_device();
    for (const char* key : kItemKeys) start[key] = int32_t(1);
    bool used = false;
    kill_at_every_write(
        start,
        [&](App& a) {
            a.engine->load_scene_now("GameScene");
            a.step();
            used = a.gm().core().items.ItemTS && a.gm().core().items.ItemFM && a.gm().core().items.ItemCB;
            EXPECT_EQ(used, a.gm().core().items.ItemTS || a.gm().core().items.ItemFM || a.gm().core().items.ItemCB)
                << "all three or none";
        },
        [&](const PreferenceStore& kept, const std::string& at) {
            EXPECT_EQ(items_pending(kept), used ? 0 : 3) << at << (used ? ": the game had them" : "");
        });
    EXPECT_TRUE(used) << "the run that got through played with them";
}

// What a game earned (its best, the day's best, its coins) is one write at game over: killed at
// any write, the store holds all of it or none, and from the frame of game over on it holds all
// of it even if the app dies before the results.
TEST(KilledAtEveryWrite, AGamesBestAndCoinsAreKeptTogether) {
    constexpr int32_t kScore = 4321, kEarned = 7, kDay = 20261231;
    for (const bool daily : {false, true}) {
        SCOPED_TRACE(daily ? "a daily game" : "a normal game");
        bool over = false;
        kill_at_every_write(
            started_device(),
            [&](App& a) {
                if (daily) {
                    shared(*a.engine).daily.today = [] { return kDay; };
                    request_daily_game(*a.engine);
                }
                a.engine->load_scene_now("GameScene");
                a.step();
                for (int i = 0; i < 600 && (a.gm().ready || a.gm().once); ++i) a.step();
                shared(*a.engine).play.score = kScore;
                shared(*a.engine).play.CoinGet = kEarned;
                a.gm().gameover = true;
                a.step(2);
                over = a.gm().coinsBanked;  // killed here, before the results
            },
            [&](const PreferenceStore& kept, const std::string& at) {
                const bool best = kept.get_int("HighScore", 0) == kScore;
                EXPECT_EQ(kept.get_int("Coin", 0), best ? kCoins + kEarned : kCoins) << at;
                if (daily) {
                    EXPECT_EQ(kept.get_int("DailyBest", 0), best ? kScore : 0) << at;
                }
            });
        EXPECT_TRUE(over) << "the run that got through reached game over";
    }
}

namespace {

// The child: a real app on the file store that buys everything it can, one purchase after the
// other, saying on `ack_fd` before each one; then it waits to be killed.
[[noreturn]] void buy_everything(const std::string& path, int ack_fd) {
    Log log;
    FilePreferenceStore store(path, &log);
    App app(store);
    int purchase = 0;
    auto about_to_buy = [&] {
        if (write(ack_fd, &purchase, sizeof purchase) != sizeof purchase) _exit(3);
        ++purchase;
    };
    about_to_buy();
    app.shop().buy_item(BoxManager::Item::TruckSlow);
    about_to_buy();
    app.shop().buy_item(BoxManager::Item::FeverMore);
    about_to_buy();
    app.shop().buy_item(BoxManager::Item::ClearBomb);
    for (int k = 1; k < BoxManager::kCostumes; ++k) {
        about_to_buy();
        app.shop().CheckedBoxCostume = app.obj("Costume" + std::to_string(k)).get<BoxCostume>();
        app.shop().BuyCostume();
    }
    about_to_buy();
    for (int i = 0; i < 5; ++i) app.obj("PreviewBox" + std::to_string(i + 1)).get<UIImage>()->color = kNewColours[i];
    app.shop().ConfirmColor();
    about_to_buy();
    for (;;) pause();
}

}  // namespace

TEST(KilledForReal, EveryPurchaseOnTheFileStoreAddsUpWhereverTheProcessDies) {
    auto dir = std::filesystem::temp_directory_path() / ("lb_buy_kill_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "prefs.txt").string();
    const int32_t coins = 20000;  // enough for everything
    {
        Log log;
        FilePreferenceStore store(path, &log);
        PrefMap device = started_device();
        device["Coin"] = coins;
        ASSERT_TRUE(store.set_many(device));
    }
    const std::string start = (dir / "start.txt").string();
    std::filesystem::copy_file(path, start);
    const int kPurchases = 3 + (BoxManager::kCostumes - 1) + 1;
    std::mt19937 rng(20261230);
    for (int run = 0; run < kPurchases; ++run) {
        std::filesystem::copy_file(start, path, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(path + ".bak");
        KilledChild child = KilledChild::start([&](int to_parent) { buy_everything(path, to_parent); });
        // Into the purchase this run is about, then a moment more: somewhere in its write.
        const int target = run % kPurchases;
        int said = -1;
        while (said < target && child.read_next(said)) {}
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        child.kill_now();
        child.close_pipe();

        Log log;
        FilePreferenceStore kept(path, &log);
        const std::string at = "run " + std::to_string(run) + ", killed in purchase " + std::to_string(target);
        for (auto& line : log.lines()) ADD_FAILURE() << at << " logged: " << line;
        const int fresh = new_channels(kept);
        EXPECT_TRUE(fresh == 0 || fresh == 15) << at << ": " << fresh << " of the 15 channels are new";
        EXPECT_EQ(coins - kept.get_int("Coin"), items_pending(kept) * BoxManager::kItemPrice + costumes_worth(kept) +
                                                    (fresh == 15 ? BoxManager::kColorPrice : 0))
            << at;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace lb::test
