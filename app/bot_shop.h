// The bot's shopping errand (--bot-shop): whenever the title's shop button is on the screen and
// the bot has the coins, it opens the shop and, through the same touch path as a finger, buys
// the cheapest costume it does not own yet and wears it; with 100 coins it also picks a box,
// holds a finger on the picker for a new colour and pays. Then it closes the panel. Each part
// is done once per run, so the bot goes on to play.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/random.h"

namespace lb {

class Engine;

class ShopErrand {
public:
    // True while the errand holds the bot's fingers this frame.
    bool feed(Engine& engine, TouchTracker& tracker, Random& rng);

private:
    using Step = std::function<bool(Engine&, TouchTracker&, Random&)>;  // false: try next frame
    void plan(Engine& engine);
    bool tap_preview(Engine& engine, TouchTracker& tracker, Random& rng);
    std::vector<Step> steps_;
    size_t next_ = 0;
    double wake_at_ = 0;
    bool costume_done_ = false, colour_done_ = false;
    int held_ = -1;  // the finger on the picker
    Vec2 held_at_;
    int next_id_ = 5000;
};

}  // namespace lb
