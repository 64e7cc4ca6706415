// Walks every screen as a player reaches it, in one language, calling `visit` on each: the
// title menu, the shop's three tabs, both how-to pages, the countdown's ready and go, play, the
// pause panel, fever, the results of a first game (a new record) with the reward panel, the
// leaderboard screen over them, and the reward video's parts.
// Tests that hold for every screen (language, contrast, touch targets) share it.
#pragma once
#include <functional>
#include <string>

#include "frontend/game_settings.h"
#include "gamekit/howto_manager.h"
#include "game_fixture.h"
#include "shop/box_manager.h"

namespace lb::test {

class ScreenTour : public GameFixture {
protected:
    void SetUp() override {}

    void tour(const std::string& language, const std::function<void(const std::string& screen)>& visit) {
        korean_ = language == "Korean";
        services.reset();
        service_settings.language = language;  // a new player's name is made in the device's language
        engine = std::make_unique<Engine>(EngineDesc{
            .seed = 3, .screen_w = screen_w, .screen_h = screen_h, .prefs = &prefs, .system_language = language});
        services.install(*engine, service_settings, ad_settings);
        run_seconds(6.5);
        visit("title");
        auto* shop = engine->scene().find("BoxManager")->get<BoxManager>();
        tap(obj("ShopBtn"));
        visit("shop, items");
        shop->CostumeShop();
        step();
        visit("shop, costumes");
        shop->ColorShop();
        step();
        visit("shop, colours");
        shop->ShopOff();
        step();
        auto* howto = find_howto(engine->scene());
        howto->ShowHowto();
        step();
        visit("how-to page 1");
        korean_ ? howto->NextBtnKor() : howto->NextBtnEng();
        step();
        visit("how-to page 2");
        howto->AllactiveFalse();

        engine->load_scene_now("GameScene");
        run_seconds(0.5);
        visit("ready");
        run_seconds(1.2);
        visit("go");
        play_until_started();
        visit("play");
        find_settings(engine->scene())->SettingStart();
        step();
        visit("pause");
        find_settings(engine->scene())->SettingEnd();
        gm().core().fever.feverCount = gm().core().fever.maxCount;
        truck().core().fevertime = true;
        for (int i = 0; i < 600 && !obj("FeverImg").active(); ++i) {
            if (SceneObject* b = box_of_truck_colour())
                tap(*b);
            else
                step();
        }
        visit("fever");
        counters().score = 5;
        gm().gameover = true;
        run_seconds(4.5);
        ASSERT_TRUE(obj("NewRecord").active()) << "a first game's score is a new record";
        visit("results");
        tap(obj("RankBtn"));
        step(3);
        visit("leaderboard");
        touches.back();
        step(2);
        tap(obj("WatchBtn"));
        step(2);
        run_seconds(2);
        visit("video, fever");
        run_seconds(5);
        visit("video, extreme");
        run_seconds(5);
        visit("video, costumes");
        run_seconds(4);
        visit("video, reward");
    }
    bool korean_ = false;
    int screen_w = 1080, screen_h = 1920;
};

}  // namespace lb::test
