// The desktop shell: an SDL2 window in 9:16 portrait (resizable, drawn at the full pixel size
// of high-DPI screens), the mouse as touch 0, real fingers, Escape as the back key, and sound
// from SDL's audio callback pulling the engine's mixer. It owns the loop: events -> step with
// the real frame time -> draw list -> renderer -> swap, until the window closes or the game
// quits. Returns the exit code.
#pragma once
#include "app/command_line.h"

namespace lb {

int run_desktop(const DesktopOptions& options);

}  // namespace lb
