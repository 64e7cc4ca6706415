#include "scenes/game_setup.h"

#include "assets/sounds/sound_bank.h"
#include "data/shared_values.h"
#include "services/daily_game.h"
#include "scenes/game_scene.h"
#include "scenes/title_scene.h"

namespace lb {

void install_game(Engine& engine, const ServiceClients& services) {
    auto values = std::make_unique<SharedValues>();
    values->services = services;
    engine.set_app_state(std::move(values));
    engine.audio().set_clip_factory(make_game_sound);
    engine.audio().prepare(game_sound_names());  // while the logo shows, none is made mid-game
    engine.register_scene("Title", build_title_scene);
    engine.register_scene("GameScene", build_game_scene);
    install_daily_game(engine);  // before the recorder: a daily game's seed is in place when it reads it
    engine.on_scene_loaded([&engine](const std::string& name) {
        engine.events().emit(engine.time().frame, "scene", {{"name", name}});
    });
    engine.load_scene_now("Title");
}

}  // namespace lb
