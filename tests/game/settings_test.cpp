// The pause panel, the how-to pages, the screen fitting and the decorations.
#include "frontend/app_paused.h"
#include "frontend/camera_resolution.h"
#include "frontend/decorations.h"
#include "frontend/game_settings.h"
#include "gamekit/howto_manager.h"
#include "frontend/load_game.h"
#include "frontend/score_manager.h"
#include "game_fixture.h"

namespace lb::test {

// The tests drive the pause panel, the how-to pages and the shop through one running engine. The
// helpers look their object up in the current scene at each call, so they still work after a test
// has loaded another scene, while a reference kept from before the load would not. back() sends
// the key and runs one frame, so the checks right after it already see what the press did.
class Settings : public GameFixture {
protected:
    GameSettings& settings() { return *find_settings(engine->scene()); }
    howtoManager& howto() { return *find_howto(engine->scene()); }
    // The shop's panel is the first child of the BoxManager object. Its active flag alone stands
    // for an open shop here, so the tests switch it directly.
    SceneObject& shop() { return *engine->scene().find("BoxManager")->first_child(); }
    void back() {
        touches.back();
        step();
    }
};

// One press must close one layer. Each row sets up a mix of open layers, presses back once and
// compares all three with the row's last three values.
TEST_F(Settings, BackKeyTable) {
    play_until_started();
    struct Case {
        bool panel, howto, shop;
        // after one press
        bool panel_after, howto_after, shop_after;
    } cases[] = {
        // Back closes what is on top: the how-to pages, then the shop, then the panel.
        {true, true, true, true, false, true},      // all three: the pages first, still paused
        {true, true, false, true, false, false},    // pages over the panel: the pages, still paused
        {true, false, true, true, false, false},    // shop over the panel: the shop, still paused
        {true, false, false, false, false, false},  // the panel alone: closes it and resumes
        {false, true, false, false, false, false},  // how-to open: closes it, no panel
        {false, false, true, false, false, false},  // shop open: closes it
        {false, true, true, false, false, true},    // both: how-to first
        {false, false, false, true, false, false},  // neither: opens the panel
    };
    for (auto c : cases) {
        // A row can leave layers open, as the first one leaves the panel and the shop, so each
        // round closes all three before building its own state.
        if (settings().setting) settings().SettingEnd();
        howto().AllactiveFalse();
        shop().set_active(false);
        if (c.panel) settings().SettingStart();
        if (c.howto) howto().ShowHowto();
        // Set last and in both directions, so the row's value holds whatever the calls above did
        // to the shop.
        shop().set_active(c.shop);
        back();
        EXPECT_EQ(settings().setting, c.panel_after);
        // Only the panel stops time. With the how-to pages and the shop open but no panel, the row
        // ends with the shop still open and the scale at 1.
        EXPECT_EQ(engine->time().time_scale, c.panel_after ? 0.f : 1.f);
        EXPECT_EQ(howto().is_open(), c.howto_after);
        EXPECT_EQ(shop().active_self(), c.shop_after);
    }
}

// The pages opened from the panel's how-to button: the game stays paused behind them, the
// truck does not move, and it takes a second back to resume.
TEST_F(Settings, BackOverPagesOpenedFromThePanelKeepsTheGamePaused) {
    play_until_started();
    back();
    ASSERT_TRUE(settings().setting);
    // Opened by a real tap on the panel's button, where the table above calls ShowHowto directly.
    tap(obj("SettingHowto"));
    ASSERT_TRUE(howto().is_open());
    // A copy of the position, so it keeps the old value to compare with after the two seconds
    // below.
    Vec3 truck_at = truck().object().position();
    back();
    EXPECT_FALSE(howto().is_open());
    EXPECT_TRUE(settings().setting);
    run_seconds(2);
    EXPECT_EQ(truck().object().position(), truck_at) << "the truck stands still behind the panel";
    EXPECT_FALSE(gm().gameover);
    back();
    EXPECT_FALSE(settings().setting);
    EXPECT_EQ(engine->time().time_scale, 1.f);
}

TEST_F(Settings, TimeScaleZeroFreezesEverythingAndResumes) {
    play_until_started();
    // A combo with its clock at zero gives the test a second running value to watch besides the
    // truck.
    counters().combo = 2;
    gm().core().combo.combotime = 0;
    run_seconds(0.5);
    back();  // open the panel (in this frame's tick; the frame itself still ran)
    // Both values are read after the press, not before it, because the frame that opens the panel
    // still moves them.
    float combo_time = gm().core().combo.combotime;
    Vec3 truck_at = truck().object().position();
    run_seconds(2.0);
    EXPECT_EQ(truck().object().position(), truck_at);
    EXPECT_FLOAT_EQ(gm().core().combo.combotime, combo_time);
    back();  // resume
    run_seconds(0.2);
    EXPECT_GT(truck().object().position().x, truck_at.x);
}

TEST_F(Settings, CountdownAndResultsStandStillWhilePaused) {
    // One frame starts the scene but leaves it in its countdown, so the panel opens before play
    // has begun.
    step();
    back();
    run_seconds(3);
    EXPECT_TRUE(gm().ready) << "the countdown waits";
    back();
    play_until_started();
    // Game over is set by hand and given one frame. The results are not up yet, so back still
    // opens the panel here, unlike in the next test.
    gm().gameover = true;
    step();
    back();
    // Five seconds is well over the 2.1 that bring up the results below, so a delay that ran on
    // during the pause would show them here.
    run_seconds(5);
    EXPECT_FALSE(obj("GameOver").active()) << "the results wait for the panel to close";
    back();
    run_seconds(2.1);
    EXPECT_TRUE(obj("GameOver").active());
}

TEST_F(Settings, BackOnTheResultsClosesTheRewardPanelAndNeverPauses) {
    play_until_started();
    gm().gameover = true;
    // Long enough for both the results and the reward panel on top of them to appear.
    run_seconds(4);
    ASSERT_TRUE(obj("GameOver").active());
    ASSERT_TRUE(obj("RewardsAdsPanel").active());
    back();
    EXPECT_FALSE(settings().setting) << "no pause panel over the results";
    EXPECT_EQ(engine->time().time_scale, 1.f);
    EXPECT_FALSE(obj("RewardsAdsPanel").active()) << "what the panel's close button does";
    back();
    EXPECT_FALSE(settings().setting);
    EXPECT_TRUE(obj("GameOver").active()) << "and then nothing";
}

TEST_F(Settings, LeavingTheAppOpensThePanelAndItWaits) {
    play_until_started();
    on_app_paused(*engine);
    EXPECT_TRUE(settings().setting);
    EXPECT_EQ(engine->time().time_scale, 0.f);
    // If the call toggled the panel instead of opening it, this second one would resume the game
    // and the checks below would fail.
    on_app_paused(*engine);  // a second focus loss changes nothing
    run_seconds(3);
    EXPECT_TRUE(settings().setting) << "it does not resume by itself";
    EXPECT_FALSE(gm().gameover);
    // A single press is enough, so the two calls did not stack two pauses.
    back();
    EXPECT_EQ(engine->time().time_scale, 1.f);
}

TEST_F(Settings, ReplayFromThePanelStartsAtFullSpeed) {
    play_until_started();
    back();
    // The scale must really be 0 before the replay, or finding it at 1 afterwards would prove
    // nothing.
    ASSERT_EQ(engine->time().time_scale, 0.f);
    settings().RePlay();
    step(2);
    EXPECT_EQ(engine->time().time_scale, 1.f);
    EXPECT_TRUE(gm().ready);
    run_seconds(1);
    // The standby clock reaches about 1 after one second at full speed. It would stay near 0 if
    // the pause had come along into the new game.
    EXPECT_GT(gm().standby, 0.9f);
}

// However the paused game is left, the next screen runs: quit where the app cannot end
// itself (the browser returns to the title), or any other scene load.
TEST_F(Settings, LeavingThePausedGameLeavesNoPauseBehind) {
    struct Case {
        const char* how;
        // The lambdas look up settings() when they are called, so each acts on the scene its own
        // round is playing.
        std::function<void()> leave;
        const char* lands_in;
    } cases[] = {
        {"quit to the title", [&] { settings().QuitBtn(); }, "Title"},
        {"replay", [&] { settings().RePlay(); }, "GameScene"},
        {"a scene load", [&] { engine->load_scene("GameScene"); }, "GameScene"},
    };
    // Gives QuitBtn a scene to land in, so that the first row can go on after quitting.
    engine->set_quit_to_scene("Title");
    for (auto& c : cases) {
        // The first row ends on the title, so the next one has to load the game again. The replay
        // row already ends in the game scene.
        if (engine->current_scene() != "GameScene") engine->load_scene_now("GameScene");
        play_until_started();
        back();
        ASSERT_TRUE(settings().setting);
        c.leave();
        step();
        ASSERT_EQ(engine->current_scene(), c.lands_in) << c.how;
        run_seconds(1);
        EXPECT_EQ(engine->time().time_scale, 1.f) << c.how;
        // Made a std::string because comparing two const char* would compare addresses, not text.
        if (std::string(c.lands_in) == "Title") {
            auto* title = engine->scene().find("PlayManager")->get<LoadGame>();
            EXPECT_GT(title->checkTime, 0.9f) << "the intro runs";
        } else {
            EXPECT_FALSE(settings().setting) << c.how;
            EXPECT_FALSE(obj("SettingPanel").active_self()) << c.how;
            EXPECT_GT(gm().standby, 0.9f) << "the countdown runs after " << c.how;
        }
    }
}

TEST_F(Settings, PanelTakesEveryTouchSoAPausedGameCannotBeLost) {
    play_until_started();
    back();
    SceneObject* wrong = box_of_other_colour();
    ASSERT_NE(wrong, nullptr);
    tap(*wrong);
    // Closing the panel and running another frame gives a tap that had got through the chance to
    // end the game.
    back();
    step();
    EXPECT_FALSE(gm().gameover);
}

TEST_F(Settings, SoundButtonsFollowTheSavedSwitchWithinATick) {
    play_until_started();
    gm().SoundControl();  // the HUD's switch
    step();
    // SoundOn is the button on show while the sound is off, and SoundOff the one while it is on.
    EXPECT_TRUE(settings().SoundOn->active_self());
    EXPECT_FALSE(settings().SoundOff->active_self());
    EXPECT_EQ(engine->audio().master_volume(), 0.f);
    EXPECT_EQ(prefs.get_int("Sound"), 0);
    // Switched back from the panel this time, and the HUD's button must follow, so the two sides
    // are checked in both directions.
    settings().SoundControl();
    step();
    EXPECT_EQ(engine->audio().master_volume(), 1.f);
    EXPECT_TRUE(gm().SoundOff->active_self());
}

TEST_F(Settings, HowtoOpensOnPageOneInTheStoredLanguageTurnsBothWaysAndClosesFromAnyPage) {
    for (int korean : {0, 1}) {
        // The flag reads the other way round from its name: 0 opens the Kor pages and 1 the Eng
        // pages. It is set before ShowHowto so that this opening uses it.
        shared(*engine).saved.isKorean = korean;
        auto& h = howto();
        h.ShowHowto();
        ObjRef first = korean == 0 ? h.HowtoKor : h.HowtoEng;
        ObjRef second = korean == 0 ? h.HowtoKor2 : h.HowtoEng2;
        EXPECT_TRUE(first->active_self());
        korean == 0 ? h.NextBtnKor() : h.NextBtnEng();
        EXPECT_TRUE(second->active_self());
        EXPECT_FALSE(first->active_self());
        korean == 0 ? h.PreBtnKor() : h.PreBtnEng();  // and back again
        EXPECT_TRUE(first->active_self());
        EXPECT_FALSE(second->active_self());
        korean == 0 ? h.NextBtnKor() : h.NextBtnEng();
        EXPECT_TRUE(second->active_self());
        // Closed from page two, so the reopening below shows that the page is reset and not
        // remembered.
        h.AllactiveFalse();
        EXPECT_FALSE(h.is_open());
        EXPECT_FALSE(second->active_self());
        h.ShowHowto();
        EXPECT_TRUE(first->active_self()) << "opens at page 1 again";
        h.AllactiveFalse();
    }
}

TEST(ScreenFitting, ViewportExamples) {
    struct Case {
        int w, h;
        Rect want;
    } cases[] = {{1080, 2340, {0, 0.0897f, 1, 0.8205f}},
                 {1536, 2048, {0.125f, 0, 0.75f, 1}},
                 {1080, 1920, {0, 0, 1, 1}},
                 {1440, 3200, {0, 0.1f, 1, 0.8f}}};
    for (auto c : cases) {
        // The picture keeps 9:16 and is centred. At 1080x2340 the full width needs a height of
        // 1920, and 1920 / 2340 = 0.8205, which leaves 0.0897 above and below. At 1536x2048 the
        // full height needs a width of 1152, and 1152 / 1536 = 0.75, which leaves 0.125 at each
        // side.
        Rect r = fit_to_portrait({0, 0, 1, 1}, c.w, c.h);
        EXPECT_NEAR(r.x, c.want.x, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(r.y, c.want.y, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(r.w, c.want.w, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(r.h, c.want.h, 1e-4) << c.w << "x" << c.h;
    }
}

TEST_F(Settings, CamerasRefitWhenTheScreenChanges) {
    auto* cam = main_camera(engine->scene());
    EXPECT_EQ(cam->viewport, (Rect{0, 0, 1, 1}));
    engine->set_screen_size(1536, 2048);
    EXPECT_NEAR(cam->viewport.w, 0.75f, 1e-4);
    // The viewport is 0.75 wide from the size before. Fitting that one again, and not the full
    // one, would leave it too narrow on this taller screen.
    engine->set_screen_size(1440, 3200);
    EXPECT_NEAR(cam->viewport.h, 0.8f, 1e-4);
    EXPECT_NEAR(cam->viewport.w, 1.f, 1e-4) << "a refit starts from the layout's viewport";
}

TEST_F(Settings, DecorationsRunOnScaledTime) {
    auto& s = engine->scene();
    auto& spinner = s.create("Spinner");
    spinner.add<Rotate>();
    auto& glide_template = s.create("GlideTemplate");
    // Switched off before BoxMove is added, so the template itself does not glide and only its
    // copies run.
    glide_template.set_active(false);
    glide_template.add<BoxMove>();
    auto& spot = s.create("Spot", nullptr, {1.5f, 0, 0});
    auto& maker = s.create("Maker");
    auto& mgr = maker.add<BoxMoveManager>();
    mgr.box = &glide_template;
    mgr.box1spot = &spot;
    step();
    mgr.MakeBox1();
    step(2);
    int copies = 0;
    // Copies carry the template's name, so the template is left out by its address.
    for (auto* o : s.objects()) copies += o->name == "GlideTemplate" && o != &glide_template;
    EXPECT_EQ(copies, 0) << "a box spawned right of x = 1.4 goes in its first tick";

    run_seconds(0.5);
    float y = spinner.local_euler().y;
    // Three single frames and 30 from the half second make 33 frames at 60 a second, so the angle
    // is 33 * 100 / 60 = 55 degrees.
    EXPECT_NEAR(y, (3 + 30) * 100.f / 60.f, 0.5f) << "100 degrees per second";
    auto& mode = s.create("Mode");
    auto& mc = mode.add<ModeControl>();
    auto& sparkle = s.create("Sparkle");
    sparkle.tag = "particle";
    // ModeOn stops scaled time, so the spinner keeps its angle, and it removes the object tagged
    // as a particle.
    mc.ModeOn();
    run_seconds(0.5);
    EXPECT_FLOAT_EQ(spinner.local_euler().y, y);
    EXPECT_EQ(s.find("Sparkle"), nullptr);
    // ModeStart switches its own object off and lets time run again. Another half second brings
    // the angle to about 105, with no wrap at 360 to upset the comparison.
    mc.ModeStart();
    EXPECT_FALSE(mode.active_self());
    run_seconds(0.5);
    EXPECT_GT(spinner.local_euler().y, y);
}

}  // namespace lb::test
