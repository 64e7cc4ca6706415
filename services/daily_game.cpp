/*
 * Carries a daily game from the title's request to its game-over write, through the shared daily
 * state. A request parks the day and the chosen seed there; the scene-load hook takes them,
 * settles whether the new scene is a daily game, notes the best to beat and reseeds the generator.
 * Game over then compares the score with that best and hands back the preferences to write. Day 0
 * stands for a normal game throughout.
 */
#include "services/daily_game.h"

#include "data/shared_values.h"
#include "gamekit/texts.h"
#include "services/daily_challenge.h"
#include "services/game_services.h"

namespace lb {

namespace {
const std::string kPlayScene = "GameScene";
}

int32_t daily_today(Engine& engine) {
    auto& daily = shared(engine).daily;
    return daily.today ? daily.today() : utc_today();
}

int32_t stored_daily_best(Engine& engine, int32_t day) {
    auto& prefs = engine.prefs();
    // The preferences hold one day's best at a time, so when another day is stored the answer is
    // 0, as if nothing had been kept.
    if (day == 0 || !prefs.has(kDailyDayKey) || prefs.get_int(kDailyDayKey) != day) return 0;
    return std::max(0, prefs.get_int(kDailyBestKey, 0));
}

std::string daily_date_text(int32_t day, bool korean) {
    if (!is_calendar_day(day)) return "-";
    // For 20261224, dividing by 100 gives 202612, whose last two digits are month 12; the day is
    // the remainder 24. The check above keeps the month in 1..12, so month - 1 is a usable index
    // for the name.
    const int month = day / 100 % 100;
    const std::string date = std::to_string(day % 100);
    if (korean) return game::fill(game::texts::kMonthDay.ko, {std::to_string(month), date});
    return game::fill(game::texts::kMonthDay.en, {game::texts::kMonthNames[month - 1], date});
}

void fetch_daily_seed(Engine& engine) { game_services(engine).fetch_daily_seed(daily_today(engine)); }

bool request_daily_game(Engine& engine) {
    const int32_t today = daily_today(engine);
    const DailySeed seed = game_services(engine).daily_seed(today);
    if (seed.state == DailySeed::State::Waiting) return false;
    auto& daily = shared(engine).daily;
    // The day is fixed at the press together with its seed, so a load that falls after midnight
    // UTC still plays the day that was asked for.
    daily.requested = today;
    daily.requested_served = seed.state == DailySeed::State::Served;
    daily.requested_seed = daily.requested_served ? seed.seed : daily_seed(today);
    return true;
}

std::string daily_button_text(Engine& engine) {
    const int32_t today = daily_today(engine);
    const bool korean = game::korean(engine);
    const std::string date = daily_date_text(today, korean);
    switch (game_services(engine).daily_seed(today).state) {
        case DailySeed::State::Waiting: return game::tr_fill(engine, game::texts::kDailyWaiting, {date});
        case DailySeed::State::Unavailable: return game::tr_fill(engine, game::texts::kDailyOffline, {date});
        default: return date;
    }
}

int32_t daily_game_day(Engine& engine) { return shared(engine).daily.day; }

bool daily_game_served(Engine& engine) { return shared(engine).daily.day != 0 && shared(engine).daily.served; }

PrefList daily_best_writes(Engine& engine, int32_t score) {
    auto& daily = shared(engine).daily;
    // An equal score writes nothing: with 1200 as the best before, 1200 is refused and 1201 is
    // kept.
    if (daily.day == 0 || score <= daily.best_before || score <= stored_daily_best(engine, daily.day)) return {};
    // The day and its best land together: a best is never read as another day's.
    return {{kDailyDayKey, daily.day}, {kDailyBestKey, score}};
}

void tell_daily_best(Engine& engine, int32_t score, bool saved) {
    engine.events().emit(engine.time().frame, "daily_best",
                         {{"day", int64_t(shared(engine).daily.day)}, {"best", int64_t(score)}, {"saved", saved}});
}

void install_daily_game(Engine& engine) {
    engine.on_scene_loading([&engine](const std::string& name) {
        auto& daily = shared(engine).daily;
        const int32_t asked = daily.requested;
        // Cleared whichever scene is loading, so a request lasts for one load and cannot turn a
        // later normal game into a daily one.
        daily.requested = 0;
        // A replay comes without a request and skips this, so it keeps the seed and served mark
        // its first game started with.
        if (asked != 0) {
            daily.seed = daily.requested_seed;
            daily.served = daily.requested_served;
        }
        if (name != kPlayScene) {
            daily.day = 0;
            return;
        }
        // A play scene replacing a daily game's is its replay: the same day again.
        const bool replay = engine.current_scene() == kPlayScene && daily.day != 0;
        daily.day = asked != 0 ? asked : replay ? daily.day : 0;
        if (daily.day == 0) return;
        daily.best_before = stored_daily_best(engine, daily.day);
        engine.random().reseed(daily.seed);
        engine.events().emit(
            engine.time().frame, "daily_game",
            {{"day", int64_t(daily.day)}, {"best_before", int64_t(daily.best_before)}, {"served", daily.served}});
    });
}

}  // namespace lb
