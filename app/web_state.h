// What the browser page's tests read of the running game, as JSON: they tap by these positions
// and check these values instead of reading pixels. The web shell exports both as C functions
// (app/web_main.cpp); nothing in the game depends on them.
//
// web_state_json:
//   {"scene":"GameScene","frame":812,"clock":13.52,"time_scale":1.00,"screen":[720,1280],
//    "coins":12,"best":340,"sound":1,                saved coins, best score and sound switch
//    "play":{"started":true,"game_over":false,"results":false,"score":40,"coins_got":1,
//            "truck":2,                              the truck's colour index (-1 before one comes)
//            "targets":[[x,y],...],                  boxes of the truck's colour, no pack or coin on them
//            "others":[[x,y],...],                   boxes of another colour, likewise
//            "packs":[[x,y],...], "coins":[[x,y],...]}}   "play" only in the play scene
//   (the shell adds "watched":{...}, the same of the watched app, while a replay is watched)
// object_state_json: {"found":true,"shown":true,"x":360,"y":812} for a named object (the
//   centre of a widget's rectangle or a world object's screen point), with "text" when it shows one;
//   {"found":false} otherwise.
// Positions are screen pixels (the canvas's drawing buffer), origin top-left.
#pragma once
#include <string>

#include "engine/engine.h"

namespace lb {

std::string web_state_json(Engine& engine);
std::string object_state_json(const Engine& engine, const std::string& name);

}  // namespace lb
