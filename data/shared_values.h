// The game's process-wide values, owned by the app (one per Engine) so that a test can start a
// fresh app many times in one process: the rules core of the game (and in it the play counters
// of the play controller), the saved
// values of DataManager, the box colours and item flags of BoxManager, and the service clients
// the shell chose.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/engine.h"
#include "engine/math.h"
#include "data/service_clients.h"
#include "rules/game.h"

namespace lb {

using PlayCounters = rules::Counters;

struct SavedValues {
    int32_t TotalSoundControl = 1;
    int32_t TotalCoin = 0;
    std::array<int32_t, 41> BoxCostume{};
    int32_t isKorean = 0;     // the stored language: 0 is Korean, anything else English
    int32_t ShowSymbols = 1;  // any value but 0: every box and the truck wear their colour's symbol

    // The one reading and writing of isKorean, whose 0 means Korean.
    bool korean() const { return isKorean == 0; }
    static int32_t language_value(bool korean) { return korean ? 0 : 1; }
};

struct ShopValues {
    std::array<Color, 5> BoxColor{Color{0, 0, 0, 0}, Color{0, 0, 0, 0}, Color{0, 0, 0, 0}, Color{0, 0, 0, 0},
                                  Color{0, 0, 0, 0}};
    // Items bought for the next game.
    bool TruckSlow = false, FeverMore = false, ClearBomb = false;
};

// The daily challenge (services/daily_game.h): which day's game was asked for or is running.
struct DailyGame {
    int32_t requested = 0;             // the next play scene is this day's daily game
    uint64_t requested_seed = 0;       // ... started with this seed
    bool requested_served = false;     // ... which the board served (else the day's public seed)
    int32_t day = 0;                   // the play scene is this day's daily game; 0: a normal game
    uint64_t seed = 0;                 // the seed it started with
    bool served = false;               // the board's seed of the day: the game goes to the day's online board
    int32_t best_before = 0;           // the device's best of that day when the game began
    std::function<int32_t()> today{};  // the UTC day, yyyymmdd; unset: the system clock
};

struct SharedValues : AppState {
    rules::Game game;  // the rules core of the game in play (or the last one)
    PlayCounters& play = game.counters;
    SavedValues saved;
    ShopValues shop;
    DailyGame daily;
    ServiceClients services;  // not owned: the shell's
};

inline SharedValues& shared(Engine& e) { return e.app_state<SharedValues>(); }
inline SharedValues& shared(const Component& c) { return c.engine().app_state<SharedValues>(); }

}  // namespace lb
