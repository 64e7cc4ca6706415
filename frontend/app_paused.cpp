#include "frontend/app_paused.h"

#include "engine/engine.h"
#include "frontend/game_settings.h"

namespace lb {

// A player whose phone rings expects the game to wait: in play, the pause panel opens as if
// the back key had been pressed, and stays open until the player closes it.
void on_app_paused(Engine& engine) {
    engine.log().line("app paused");
    if (auto* settings = find_settings(engine.scene())) settings->pause_for_absence();
}

}  // namespace lb
