// The autoplay bot's hook: the headless shell asks for a bot and, every frame before the engine
// steps, lets it add touches to the same tracker a script or a player feeds.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/input.h"

namespace lb {

class Engine;

// What the bot does with the reward panel after a game.
enum class BotAds { Never, Watch, Close };
bool parse_bot_ads(const std::string& text, BotAds& out);

struct AutoplayOptions {
    double taps_per_second = 8;  // --bot-rate
    double miss_chance = 0;      // --bot-miss: chance 0..1 that a tap goes to a wrong place
    uint64_t seed = 1;           // its own draws, apart from the game's generators
    bool buy_items = false;      // --bot-buy: items before each game, the bomb once in it
    BotAds ads = BotAds::Never;  // --bot-ads: watch the video to its end, close the panel, or leave it
    bool shop = false;           // --bot-shop: buy and wear a costume, pay for a colour (app/bot_shop.h)
};

class Autoplay {
public:
    virtual ~Autoplay() = default;
    // Called once per frame before the step, with the engine as the last step left it.
    virtual void feed(Engine& engine, TouchTracker& tracker) = 0;
};

std::unique_ptr<Autoplay> make_autoplay(Engine& engine, const AutoplayOptions& options);

}  // namespace lb
