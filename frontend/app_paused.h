// Called by a shell when the app stops being in front of the player: the desktop window loses
// focus or is minimised, the browser page is hidden (and by a replay, where the recorded app
// went away). In play the pause panel opens.
#pragma once

namespace lb {

class Engine;

void on_app_paused(Engine& engine);

}  // namespace lb
