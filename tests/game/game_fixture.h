// Drives the real game headless: a fresh app (engine + game) on a memory store with a seed,
// frames stepped at 1/60 s, taps on named objects through the same touch path a player uses.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/input_script.h"
#include "data/shared_values.h"
#include "engine/engine.h"
#include "engine/ui_layout.h"
#include "gameplay/box.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/truck_manager.h"
#include "scenes/game_setup.h"
#include "tests/game/test_services.h"

namespace lb::test {

class GameFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    MemoryPreferenceStore prefs;
    // The clients' settings for the next start_app.
    OnDeviceServicesSettings service_settings{.id_seed = 99, .today = [] { return 20261224; }};
    HouseAdSettings ad_settings;
    std::unique_ptr<Engine> engine;
    TestServices services;  // goes before the engine
    TouchTracker touches;
    int next_touch_id = 1;

    void start_app(uint64_t seed = 7, const std::string& language = "English") {
        services.reset();
        engine = std::make_unique<Engine>(EngineDesc{.seed = seed, .prefs = &prefs, .system_language = language});
        services.install(*engine, service_settings, ad_settings);
        step();  // the title scene's first frame: the shop loads the saved colours
        engine->load_scene_now("GameScene");
    }
    void SetUp() override { start_app(); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->step(touches.take_frame(), kFrame);
    }
    void run_seconds(double s) { step(int(s / kFrame + 0.5)); }

    GamePlayManager& gm() { return *engine->scene().find("GameManager")->get<GamePlayManager>(); }
    TruckManager& truck() { return *engine->scene().find("Truck")->get<TruckManager>(); }
    PlayCounters& counters() { return shared(*engine).play; }
    SceneObject& obj(const std::string& name) {
        auto* o = engine->scene().find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    Box& box(int n) { return *obj("Box" + std::to_string(n)).get<Box>(); }

    // Where a player taps the object: the centre of a widget, or of a world object's position.
    Vec2 screen_of(const SceneObject& o) {
        Vec2 p;
        EXPECT_TRUE(screen_position_of(*engine, o, p)) << o.name;
        return p;
    }
    // Finger down this frame at a point; up in the next frame.
    void press_at(Vec2 p) {
        int id = next_touch_id++;
        touches.press(id, p);
        touches.release(id, p);
    }
    // One frame with a tap on the object.
    void tap(const SceneObject& o) {
        press_at(screen_of(o));
        step();
    }
    // One frame with a tap at a world point (x, y; the ray runs along z).
    void tap_world(Vec3 p) {
        press_at(main_camera(engine->scene())->world_to_screen(p, engine->screen_w(), engine->screen_h()));
        step();
    }

    // Through the countdown and the first placement, into play.
    void play_until_started() {
        for (int i = 0; i < 600 && (gm().ready || gm().once); ++i) step();
        ASSERT_FALSE(gm().ready);
        ASSERT_FALSE(gm().once);
    }
    // A board box of the truck's colour that no coin covers, or nullptr.
    SceneObject* box_of_truck_colour() {
        for (auto& r : gm().BoxObj) {
            auto* b = r->get<Box>();
            if (b->core().BoxIndex == truck().core().TruckIndex && !b->core().CoinAppear && !covered_by_pack(*r.get()))
                return r.get();
        }
        return nullptr;
    }
    SceneObject* box_of_other_colour() {
        for (auto& r : gm().BoxObj) {
            auto* b = r->get<Box>();
            if (b->core().BoxIndex != truck().core().TruckIndex && !b->core().CoinAppear && !covered_by_pack(*r.get()))
                return r.get();
        }
        return nullptr;
    }
    bool covered_by_pack(const SceneObject& box_obj) {
        for (auto* p : engine->scene().find_all_with_tag("Pack")) {
            Vec3 d = p->position() - box_obj.position();
            if (d.x * d.x + d.y * d.y < 0.01f) return true;
        }
        return false;
    }
    // A pack lying on a box of the truck's colour, or nullptr.
    SceneObject* pack_over_truck_colour() {
        for (auto& r : gm().BoxObj)
            if (r->get<Box>()->core().BoxIndex == truck().core().TruckIndex)
                for (auto* p : engine->scene().find_all_with_tag("Pack")) {
                    Vec3 d = p->position() - r->position();
                    if (d.x * d.x + d.y * d.y < 0.01f) return p;
                }
        return nullptr;
    }
    // Taps every box of the truck's colour on the normal board (the pack first where one covers
    // it), one frame of `frame_seconds` after each tap; the game must not end on the way.
    void clear_truck_colour(double frame_seconds = kFrame) {
        const int colour = truck().core().TruckIndex;
        for (int guard = 0; guard < 64 && *gm().box_count(colour) > 0; ++guard) {
            SceneObject* b = box_of_truck_colour();
            if (!b) b = pack_over_truck_colour();
            ASSERT_NE(b, nullptr);
            press_at(screen_of(*b));
            engine->step(touches.take_frame(), frame_seconds);
            ASSERT_FALSE(gm().gameover);
        }
    }
    int packs_on_board() { return int(engine->scene().find_all_with_tag("Pack").size()); }
    int coins_on_board() { return int(engine->scene().find_all_with_tag("Coin").size()); }
};

}  // namespace lb::test
