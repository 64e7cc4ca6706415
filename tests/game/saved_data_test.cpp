// Saved data at start-up, the best score at game over, the results and the title screen.
#include <algorithm>
#include <cmath>

#include "data/data_manager.h"
#include "engine/audio.h"
#include "engine/ui.h"
#include "frontend/load_game.h"
#include "frontend/score_manager.h"
#include "game_fixture.h"
#include "shop/box_manager.h"

namespace lb::test {

namespace {

// A fresh app on `store`, left on the title scene.
struct TitleApp {
    std::unique_ptr<Engine> engine;
    TestServices services;  // goes before the engine
    // The engine is handed a pointer to the caller's store, so the store has to outlive the app.
    // That lets a test end one app in a block and start another on the same store to play a
    // restart. Tests read the saved values straight after construction, without a step, so the
    // start-up load and the first-run setup have to be finished by the time this returns.
    explicit TitleApp(PreferenceStore& store, const std::string& language = "English", uint64_t seed = 3) {
        engine = std::make_unique<Engine>(EngineDesc{.seed = seed, .prefs = &store, .system_language = language});
        services.install(*engine);
    }
    void step(int n = 1) {
        // Frames carry no touches and last 1/60 s, so 60 steps make one second; the title tests
        // below count their times this way.
        for (int i = 0; i < n; ++i) engine->step({}, 1.0 / 60);
    }
    // The lookup is dereferenced unchecked, so call this while the loaded scene has a PlayManager
    // that carries a LoadGame.
    LoadGame& title() { return *engine->scene().find("PlayManager")->get<LoadGame>(); }
    SavedValues& saved() { return shared(*engine).saved; }
};

// Builds the complete key set that the tests compare as a whole map, so a surplus key fails them
// just as a lacking one does. It comes to 59 entries: 4 named here, 40 costumes and 5 colours of 3
// channels. Coin, Sound and HighScore are absent on purpose: the setup must not write them. A
// default added to the setup has to be added here too.
std::map<std::string, PrefValue> first_run_store(int32_t language) {
    std::map<std::string, PrefValue> want{{"first", 1}, {"Language", language}, {"BoxCos", 0}, {"Box0", 1}};
    for (int k = 1; k <= 40; ++k) want["Box" + std::to_string(k)] = 0;
    const char* channel[3] = {"Red", "Green", "Blue"};
    for (int i = 0; i < 5; ++i) {
        const Color& c = BoxManager::kDefaultColors[size_t(i)];
        float v[3] = {c.r, c.g, c.b};
        // Keys count colours from 1 while the array counts from 0: i = 1 with ch = 1 gives
        // "2Green", which holds the green of kDefaultColors[1].
        for (int ch = 0; ch < 3; ++ch) want[std::to_string(i + 1) + channel[ch]] = v[ch];
    }
    return want;
}

// The store without the game-services profile, which the sign-in keeps beside the saved data.
std::map<std::string, PrefValue> saved_data_of(const PreferenceStore& store) {
    auto entries = store.entries();
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test: a key with "Player." further in would stay. The erasing is done on the local map, not
    // on the store.
    std::erase_if(entries, [](auto& kv) { return kv.first.rfind("Player.", 0) == 0; });
    return entries;
}

}  // namespace

TEST(SavedData, FirstStartWritesExactlyTheDefaults) {
    struct Case {
        const char* language;
        // Korean is stored as 0 and English as 1; French shows that a language with no entry of
        // its own falls back to 1.
        int32_t stored;
    } cases[] = {{"Korean", 0}, {"English", 1}, {"French", 1}};
    for (auto c : cases) {
        MemoryPreferenceStore store;
        TitleApp app(store, c.language);
        // Besides the saved data, the sign-in keeps the player's profile.
        EXPECT_TRUE(store.has("Player.id.n") && store.has("Player.name.n")) << c.language;
        EXPECT_EQ(saved_data_of(store), first_run_store(c.stored)) << c.language;
        EXPECT_EQ(app.saved().TotalSoundControl, 1);
        // The expected store holds neither Coin nor Sound, so this 0 and the sound value 1 above
        // are what the loader gives when the key is absent.
        EXPECT_EQ(app.saved().TotalCoin, 0);
        EXPECT_EQ(app.saved().isKorean, c.stored);
        EXPECT_TRUE(app.engine->log().contains("Play"));
    }
}

// Memory that keeps only the first `survive` writes, as a disk does when the app is killed
// after them.
class KilledAfter final : public PreferenceStore {
public:
    explicit KilledAfter(int survive) : left_(survive) {}
    bool has(const std::string& key) const override { return kept.has(key); }
    int32_t get_int(const std::string& key, int32_t fallback) const override { return kept.get_int(key, fallback); }
    float get_float(const std::string& key, float fallback) const override { return kept.get_float(key, fallback); }
    // The count drops on refused attempts too and so ends below zero. With survive = 2, two writes
    // are kept and leave 0, and the third is refused and leaves -1. A negative writes_left()
    // therefore means that at least one write was lost, while exactly 0 means that all of them
    // fitted.
    bool set_int(const std::string& key, int32_t value) override { return left_-- > 0 && kept.set_int(key, value); }
    bool set_float(const std::string& key, float value) override { return left_-- > 0 && kept.set_float(key, value); }
    bool remove_all() override { return kept.remove_all(); }
    std::map<std::string, PrefValue> entries() const override { return kept.entries(); }
    int writes_left() const { return left_; }
    MemoryPreferenceStore kept;

private:
    int left_;
};

TEST(SavedData, AFirstStartKilledPartWayIsSetUpWholeAtTheNextStart) {
    // There is no upper bound because the number of writes is not fixed here: the loop tries one
    // more surviving write each round and stops at the first round in which none was refused.
    for (int survive = 0;; ++survive) {
        KilledAfter store(survive);
        { TitleApp killed(store, "English"); }
        if (store.writes_left() >= 0) break;  // the whole setup got through: every cut was tried
        // The restart runs on the inner store, which holds just what survived and refuses nothing,
        // so this start is free to complete the setup.
        TitleApp again(store.kept, "English");
        EXPECT_EQ(saved_data_of(store.kept), first_run_store(1)) << "killed after " << survive << " writes";
        EXPECT_EQ(again.saved().isKorean, 1) << "killed after " << survive << " writes";
    }
}

// A memory store that records how each value arrived, and can refuse batches (a full disk).
class WriteRecorder final : public PreferenceStore {
public:
    bool has(const std::string& key) const override { return kept.has(key); }
    int32_t get_int(const std::string& key, int32_t fallback) const override { return kept.get_int(key, fallback); }
    float get_float(const std::string& key, float fallback) const override { return kept.get_float(key, fallback); }
    bool set_int(const std::string& key, int32_t value) override {
        // The key is noted before the write is passed on, so the list shows attempts whatever
        // their result.
        singles.push_back(key);
        return kept.set_int(key, value);
    }
    bool set_float(const std::string& key, float value) override {
        singles.push_back(key);
        return kept.set_float(key, value);
    }
    bool set_many(const std::map<std::string, PrefValue>& values) override {
        batches.push_back(values);
        // A refused batch returns false before the inner store is touched, so none of its values
        // arrive, yet it has already been recorded above.
        return !refuse_batches && kept.set_many(values);
    }
    bool remove_all() override { return kept.remove_all(); }
    std::map<std::string, PrefValue> entries() const override { return kept.entries(); }
    MemoryPreferenceStore kept;
    std::vector<std::string> singles;
    std::vector<std::map<std::string, PrefValue>> batches;
    bool refuse_batches = false;
};

// The setup is one write holding every default, "first" among them: a file store saves once and
// a crash keeps all of it or none. A store that cannot take it leaves nothing set up, says so, and
// the next start sets up again.
TEST(SavedData, TheFirstRunSetupIsOneWrite) {
    WriteRecorder store;
    { TitleApp first(store, "English"); }
    const auto want = first_run_store(1);
    // Other batches may be written during start-up, so the setup is picked out by its "first" key
    // rather than by position.
    const auto setup = std::find_if(store.batches.begin(), store.batches.end(),
                                    [](const auto& batch) { return batch.count("first") != 0; });
    ASSERT_NE(setup, store.batches.end());
    EXPECT_EQ(*setup, want);
    // Single writes of other keys are allowed; what must not happen is a setup key arriving
    // outside the batch, where a crash could separate it from the rest.
    for (const std::string& key : store.singles) EXPECT_EQ(want.count(key), 0u) << key << " was written alone";

    WriteRecorder full_disk;
    full_disk.refuse_batches = true;
    {
        TitleApp refused(full_disk, "English");
        EXPECT_TRUE(refused.engine->log().contains(
            "DataManager: the first-run setup could not be saved; it runs again at the next start"));
        EXPECT_EQ(refused.saved().isKorean, 1) << "the game goes on with the setup in memory";
    }
    EXPECT_FALSE(full_disk.kept.has("first"));
    // The same store accepts batches from here on, as if space had been freed. Since "first" was
    // not kept, the next start has to write the full set.
    full_disk.refuse_batches = false;
    TitleApp again(full_disk, "English");
    EXPECT_EQ(saved_data_of(full_disk.kept), want);
}

TEST(SavedData, LaterStartsLoadWhatIsStored) {
    MemoryPreferenceStore store;
    { TitleApp first(store, "Korean"); }
    // These edits are made between two starts, so the second app can learn of them only by reading
    // the store.
    store.set_int("Coin", 57);
    store.set_int("Sound", 0);
    store.set_int("Box3", 1);
    store.set_float("2Green", 0.25f);
    TitleApp again(store, "English");  // the device language changed: it is not read again
    again.step();
    EXPECT_FALSE(again.engine->log().contains("Play"));
    EXPECT_EQ(again.saved().TotalCoin, 57);
    EXPECT_EQ(again.saved().TotalSoundControl, 0);
    EXPECT_EQ(again.saved().isKorean, 0);
    EXPECT_EQ(again.saved().BoxCostume[0], 1);
    EXPECT_EQ(again.saved().BoxCostume[3], 1);
    // Key number 2 loads into index 1. The exact comparison holds because 0.25 has an exact float
    // representation.
    EXPECT_EQ(shared(*again.engine).shop.BoxColor[1].g, 0.25f);
    EXPECT_EQ(again.engine->audio().master_volume(), 0.f) << "a muted player is not greeted by music";
}

// A stored "first" of 0 counts the same as a missing one. The repeated setup resets the keys it
// owns, so the bought Box5 and the worn costume go back to 0, and it must leave other keys alone,
// which rules out clearing the store first.
TEST(SavedData, FirstZeroRunsTheSetupAgainButKeepsCoinsAndBest) {
    MemoryPreferenceStore store;
    { TitleApp first(store, "English"); }
    store.set_int("first", 0);
    store.set_int("Coin", 12);
    store.set_int("HighScore", 900);
    store.set_int("Box5", 1);
    store.set_int("BoxCos", 5);
    TitleApp again(store, "Korean");
    // The first start stored 1 for English, so a 0 here proves that the language was taken from
    // the device again.
    EXPECT_EQ(again.saved().isKorean, 0);
    EXPECT_EQ(store.get_int("Box5"), 0);
    EXPECT_EQ(store.get_int("BoxCos"), 0);
    EXPECT_EQ(store.get_int("Coin"), 12);
    EXPECT_EQ(store.get_int("HighScore"), 900);
}

TEST(SavedData, ABadCostumeNumberWearsCostumeZeroAndIsLoggedOnce) {
    MemoryPreferenceStore store;
    { TitleApp first(store); }
    store.set_int("BoxCos", 99);
    TitleApp again(store);
    again.step();
    // Both scenes run in one engine and share its log, so the count below covers the title and the
    // game together: a second report from the game scene would make it 2.
    again.engine->load_scene_now("GameScene");
    again.step();
    auto* box = again.engine->scene().find("Box1")->get<Sprite>();
    EXPECT_EQ(box->image, "box");
    int reports = 0;
    for (auto& l : again.engine->log().lines())
        if (l.rfind("BoxCos out of range", 0) == 0) ++reports;
    EXPECT_EQ(reports, 1);
}

TEST(TitleScreen, IntroTimelineThenTheMenuInThePlayersLanguage) {
    for (const char* language : {"Korean", "English"}) {
        MemoryPreferenceStore store;
        TitleApp app(store, language);
        auto& t = app.title();
        SceneObject* logo = t.logo.get();
        app.step(45);  // 0.75 s: half faded in
        EXPECT_NEAR(logo->get<Sprite>()->color.a, 0.5f, 0.03f);
        app.step(60);  // 1.75 s: holding
        EXPECT_NEAR(logo->get<Sprite>()->color.a, 1.f, 1e-4);
        app.step(180);  // 4.75 s: faded out
        EXPECT_NEAR(logo->get<Sprite>()->color.a, 0.f, 1e-4);
        // ... into the title's sky, not a blank white page; the menu still waits for 6.1 s.
        EXPECT_TRUE(t.BG->active());
        EXPECT_NEAR(t.LogoView->get<Sprite>()->color.a, 0.f, 1e-4);
        EXPECT_FALSE(t.btnPlay->active());
        EXPECT_EQ(app.engine->audio().count_played("LoadingBGM"), 0);
        app.step(55);  // 5.67 s
        EXPECT_EQ(app.engine->audio().count_played("LoadingBGM"), 1);
        EXPECT_TRUE(t.gameON);
        app.step(30);  // 6.17 s
        EXPECT_FALSE(t.gameON);
        EXPECT_FALSE(t.LogoView->active());
        bool korean = std::string(language) == "Korean";
        EXPECT_EQ(t.Subject->active(), korean);
        EXPECT_EQ(t.SubjectEng->active(), !korean);
        EXPECT_TRUE(t.btnPlay->active());
        EXPECT_TRUE(t.btnSoundOff->active());
        EXPECT_FALSE(t.btnSoundOn->active());
    }
}

TEST(TitleScreen, ATickLandingExactlyOn6point1RevealsNothing) {
    MemoryPreferenceStore store;
    TitleApp app(store);
    auto& t = app.title();
    // Setting the clock by hand reaches the boundary in one tick; steps of 1/60 s would not be
    // sure to land on it.
    t.checkTime = 6.0f;
    app.engine->step({}, 0.1);  // 6.0 + 0.1 in float arithmetic is 6.1f
    // This guards the premise: if the sum rounded to a neighbouring float, the next check would
    // say nothing about the boundary. The reveal needs a time strictly above 6.1, which the
    // following 1/60 s step supplies.
    ASSERT_EQ(t.checkTime, 6.1f);
    EXPECT_TRUE(t.gameON);
    app.step();
    EXPECT_FALSE(t.gameON);
}

TEST(TitleScreen, PlayButtonDoesNothingWhileHowtoIsOpen) {
    MemoryPreferenceStore store;
    TitleApp app(store);
    // 380 frames are about 6.33 s, past the reveal at 6.1 s, so the menu is up.
    app.step(380);
    auto& t = app.title();
    t.ShowHowtoPlay();
    EXPECT_TRUE(app.engine->scene().find("HowtoEng")->active());
    t.PlayGame();
    app.step();
    EXPECT_EQ(app.engine->current_scene(), "Title");
    t.ShowShop();
    EXPECT_FALSE(app.engine->scene().find("HowtoEng")->active()) << "the shop closes the pages";
    t.PlayGame();
    app.step();
    EXPECT_EQ(app.engine->current_scene(), "GameScene");
}

using Results = GameFixture;

TEST_F(Results, BestScoreStoredOnlyWhenStrictlyGreaterAtTheEntry) {
    struct Case {
        int stored, score;
        bool written;
    } cases[] = {{0, 0, false}, {0, 1, true}, {500, 500, false}, {500, 501, true}};
    for (auto c : cases) {
        // Each row needs a new app on a cleared store, since the best score is read at start-up;
        // the value has to be stored before start_app.
        prefs.remove_all();
        prefs.set_int("HighScore", c.stored);
        start_app();
        play_until_started();
        EXPECT_EQ(gm().savedScore, c.stored);
        // A mark behind the game's back: only a write of the best score replaces it, so a row
        // whose score equals the best shows whether it was written.
        constexpr int kUntouched = -12345;
        prefs.set_int("HighScore", kUntouched);
        counters().score = c.score;
        gm().gameover = true;
        step();
        EXPECT_EQ(prefs.get_int("HighScore"), c.written ? c.score : kUntouched) << c.stored << " vs " << c.score;
        // The best score in memory keeps its value from the start of the game even after a new one
        // is written: with 500 stored and 501 scored, the store holds 501 and this still reads
        // 500.
        EXPECT_EQ(gm().savedScore, c.stored);
    }
}

TEST_F(Results, CountUpLengthsStampAndCoins) {
    struct Case {
        int score;
        double count_seconds;
    } cases[] = {{0, 0}, {9999, 1.0}, {20000, 0.5}, {50000001, 0}};  // the last beyond a float's whole numbers
    for (auto c : cases) {
        prefs.remove_all();
        start_app();
        play_until_started();
        auto& sm = *obj("GameManager").get<ScoreManager>();
        counters().score = c.score;
        counters().CoinGet = 3;
        gm().gameover = true;
        step();
        run_seconds(2.0);
        ASSERT_TRUE(sm.on || c.score == 0) << c.score;
        EXPECT_EQ(shared(*engine).saved.TotalCoin, 3);
        EXPECT_EQ(prefs.get_int("Coin"), 3) << "coins are saved before the count-up";
        int frames = 0;
        while (sm.on && frames < 200) {
            step();
            ++frames;
        }
        EXPECT_NEAR(frames / 60.0, c.count_seconds, 0.05) << c.score;
        auto* cs = sm.CS->get<UIText>();
        EXPECT_EQ(cs->text, std::to_string(c.score));
        bool record = c.score > 0;
        EXPECT_FALSE(sm.NewRecord->active());
        run_seconds(0.52);
        EXPECT_EQ(sm.NewRecord->active(), record) << c.score;
    }
}

TEST_F(Results, CoinsAddedNearTheTopStopAtTheLargestBalance) {
    // Two below the top plus the five coins collected would overflow a 32-bit balance. Both the
    // sum shown during play and the one saved at the results have to stop at INT32_MAX.
    prefs.set_int("Coin", INT32_MAX - 2);
    start_app();
    play_until_started();
    counters().CoinGet = 5;
    step();
    EXPECT_EQ(obj("coinValue").get<UIText>()->text, std::to_string(INT32_MAX)) << "the balance shown in play";
    gm().gameover = true;
    step();
    run_seconds(2.1);
    EXPECT_EQ(shared(*engine).saved.TotalCoin, INT32_MAX);
    EXPECT_EQ(prefs.get_int("Coin"), INT32_MAX);
}

// A best below 0 (a damaged or hand-edited store) counts as none: a game of 0 points is no record
// and is reported nowhere.
TEST_F(Results, ANegativeStoredBestCountsAsNone) {
    prefs.set_int("HighScore", -5);
    start_app();
    play_until_started();
    EXPECT_EQ(gm().savedScore, 0);
    gm().gameover = true;
    run_seconds(4);
    ASSERT_EQ(engine->events().of_type("results").size(), 1u);
    EXPECT_NE(engine->events().of_type("results")[0].find("\"new_record\":false"), std::string::npos);
    EXPECT_TRUE(engine->events().of_type("report").empty());
    EXPECT_FALSE(obj("NewRecord").active());
    EXPECT_EQ(prefs.get_int("HighScore"), -5) << "nothing beat it, so nothing was written";
}

// A colour channel that is missing or not a finite number takes that colour's default and is
// written back mended; one outside 0..1 is clamped as it is read.
TEST(SavedData, AMissingOrNotANumberColourChannelTakesItsDefault) {
    MemoryPreferenceStore store;
    { TitleApp first(store); }
    auto kept = store.entries();
    kept.erase("1Red");
    store.remove_all();
    store.set_many(kept);
    store.set_float("2Green", std::nanf(""));
    store.set_float("3Blue", INFINITY);
    store.set_float("4Red", 7.f);
    TitleApp again(store);
    again.step();
    const auto& colours = shared(*again.engine).shop.BoxColor;
    const auto& defaults = BoxManager::kDefaultColors;
    EXPECT_FLOAT_EQ(colours[0].r, defaults[0].r);
    EXPECT_FLOAT_EQ(colours[1].g, defaults[1].g);
    EXPECT_FLOAT_EQ(colours[2].b, defaults[2].b);
    EXPECT_FLOAT_EQ(colours[3].r, 1.f);
    for (const Color& c : colours) EXPECT_EQ(c.a, 1.f) << "every box is drawn";
    EXPECT_FLOAT_EQ(store.get_float("1Red"), defaults[0].r);
    EXPECT_FLOAT_EQ(store.get_float("2Green"), defaults[1].g);
    EXPECT_FLOAT_EQ(store.get_float("3Blue"), defaults[2].b);
}

// Once the results have added the game's coins, the HUD shows the balance: the game's coins
// counted once, not once in the total and again on top of it.
TEST_F(Results, TheHudShowsTheBalanceOnceTheResultsAddedTheGamesCoins) {
    prefs.set_int("Coin", 100);
    start_app();
    play_until_started();
    counters().CoinGet = 5;
    step();
    EXPECT_EQ(obj("coinValue").get<UIText>()->text, "105") << "in play: the balance and the game's coins";
    gm().gameover = true;
    step();
    run_seconds(4.0);  // past the count-up
    ASSERT_EQ(shared(*engine).saved.TotalCoin, 105);
    EXPECT_EQ(obj("coinValue").get<UIText>()->text, "105");
}

TEST(SavedData, ANegativeStoredBalanceLoadsAsNone) {
    // The two ends of the negative range: the value just below zero and the lowest one an int32
    // can hold.
    for (int32_t stored : {-1, INT32_MIN}) {
        MemoryPreferenceStore store;
        { TitleApp first(store); }
        store.set_int("Coin", stored);
        TitleApp again(store);
        EXPECT_EQ(again.saved().TotalCoin, 0) << stored;
    }
}

TEST_F(Results, ReplayStartsAFreshGame) {
    play_until_started();
    counters().score = 77;
    gm().gameover = true;
    step();
    run_seconds(2.1);
    EXPECT_TRUE(obj("GameOver").active());
    // The button's handler is called directly, so this covers the reload and not the tap that
    // leads to it.
    gm().ReGameBtn();
    step(2);  // the load at the end of one frame, the new scene's starts in the next
    EXPECT_EQ(counters().score, 0);
    EXPECT_TRUE(gm().ready);
    EXPECT_NE(engine->scene().find("DataManager"), nullptr);
    EXPECT_EQ(shared(*engine).saved.TotalCoin, 0);
}

}  // namespace lb::test
