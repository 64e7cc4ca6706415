// The game's sounds, each made in code by the synthesiser when first asked for.
//
// The app hands make_game_sound to the AudioSystem as its clip factory; a scene's sound object
// names its clip and takes its loop flag from game_sound_loops. The two tunes and the results
// count-up roll loop; every other sound is a short one-shot. The first play of a name pays for
// its synthesis (the music takes tens of milliseconds), so the app may make them all up front.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/mixer.h"

namespace lb {

// nullptr for a name the game does not have. Made on the first call for a name, then shared.
std::shared_ptr<const SoundClip> make_game_sound(const std::string& name);
// Always makes the sound afresh (benchmarks, tools).
std::shared_ptr<const SoundClip> synthesise_game_sound(const std::string& name);
const std::vector<std::string>& game_sound_names();
bool game_sound_loops(const std::string& name);

}  // namespace lb
