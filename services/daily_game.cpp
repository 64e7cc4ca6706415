#include "services/daily_game.h"

#include "data/shared_values.h"
#include "gamekit/texts.h"
#include "services/daily_challenge.h"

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
    if (day == 0 || !prefs.has(kDailyDayKey) || prefs.get_int(kDailyDayKey) != day) return 0;
    return std::max(0, prefs.get_int(kDailyBestKey, 0));
}

std::string daily_date_text(int32_t day, bool korean) {
    if (!is_calendar_day(day)) return "-";
    const int month = day / 100 % 100;
    const std::string date = std::to_string(day % 100);
    if (korean) return game::fill(game::texts::kMonthDay.ko, {std::to_string(month), date});
    return game::fill(game::texts::kMonthDay.en, {game::texts::kMonthNames[month - 1], date});
}

void request_daily_game(Engine& engine) { shared(engine).daily.requested = daily_today(engine); }

int32_t daily_game_day(Engine& engine) { return shared(engine).daily.day; }

PrefList daily_best_writes(Engine& engine, int32_t score) {
    auto& daily = shared(engine).daily;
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
        daily.requested = 0;
        if (name != kPlayScene) {
            daily.day = 0;
            return;
        }
        // A play scene replacing a daily game's is its replay: the same day again.
        const bool replay = engine.current_scene() == kPlayScene && daily.day != 0;
        daily.day = asked != 0 ? asked : replay ? daily.day : 0;
        if (daily.day == 0) return;
        daily.best_before = stored_daily_best(engine, daily.day);
        engine.random().reseed(daily_seed(daily.day));
        engine.events().emit(engine.time().frame, "daily_game",
                             {{"day", int64_t(daily.day)}, {"best_before", int64_t(daily.best_before)}});
    });
}

}  // namespace lb
