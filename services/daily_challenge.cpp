/*
 * Does calendar arithmetic on days written as yyyymmdd integers, and derives from a day its seed
 * and its board names. Dates are turned into a count of days since 1970-01-01, moved or checked
 * there, and turned back. The name parsers accept only real days between `kFirstDay` and
 * `kLastDay`. Apart from `utc_today`, which reads the clock, results depend on the arguments
 * alone.
 */
#include "services/daily_challenge.h"

#include <ctime>

#include "engine/random.h"

namespace lb {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (eras of 400 years).
int64_t days_of(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before.
    y -= m <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted first to round down: -1 gives
    // era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // March is month 0, and (153 * m + 2) / 5 is the days before month m: 31 for April, 61 for
    // May.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 is the count from 0000-03-01 to 1970-01-01, which
    // therefore comes out as 0.
    return era * 146097 + doe - 719468;
}

int32_t day_of_days(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days passed so far before dividing by 365; otherwise the last days of a
    // long era would land in a later year.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp + (mp < 10 ? 3 : -9);
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return int32_t(y * 10000 + m * 100 + d);
}

int64_t days_of(int32_t day) { return days_of(day / 10000, day / 100 % 100, day % 100); }

bool all_digits(const std::string& s, size_t from) {
    // The subtraction is unsigned, so `from` must not exceed the size; `day_after_prefix` checks
    // that first.
    if (s.size() - from != 8) return false;
    for (size_t i = from; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

std::optional<int32_t> day_after_prefix(const std::string& name, size_t from) {
    if (from > name.size() || !all_digits(name, from)) return std::nullopt;
    const int32_t day = std::stoi(name.substr(from));
    if (!is_calendar_day(day)) return std::nullopt;
    return day;
}

}  // namespace

bool is_calendar_day(int32_t day) {
    if (day < kFirstDay || day > kLastDay) return false;
    // An impossible date rolls over into a real one, so only a real day survives the round trip
    // unchanged.
    return day_of_days(days_of(day)) == day;  // 20260231 comes back as 20260303
}

int32_t utc_day_of(int64_t unix_seconds) {
    // Rounds down before 1970 as well: second -1 is day -1 (19691231), and so is -86400, while
    // -86401 is day -2.
    const int64_t days =
        unix_seconds >= 0 ? unix_seconds / kSecondsPerDay : -((-unix_seconds - 1) / kSecondsPerDay) - 1;
    return day_of_days(days);
}

int32_t utc_today() { return utc_day_of(int64_t(std::time(nullptr))); }

int32_t day_before(int32_t day) { return day <= kFirstDay ? kFirstDay : day_of_days(days_of(day) - 1); }
int32_t day_after(int32_t day) { return day >= kLastDay ? kLastDay : day_of_days(days_of(day) + 1); }

// Unsigned arithmetic wraps, and each step can be undone, so two different days never get the same
// seed. Changing any constant changes the seeds of the days.
uint64_t daily_seed(int32_t day) {
    uint64_t z = uint64_t(uint32_t(day)) * 0x9E3779B97F4A7C15ULL + 0x4C6F616442617921ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

uint64_t daily_generator_state(int32_t day) { return Random(daily_seed(day)).state(); }

namespace {
const std::string kDailyInfix = "-daily-", kServerDaily = "daily-";
}

std::string daily_board_id(const std::string& base, int32_t day) { return base + kDailyInfix + std::to_string(day); }

std::optional<int32_t> daily_board_day(const std::string& board_id) {
    if (board_id.size() < kDailyInfix.size() + 8) return std::nullopt;
    // Measured from the end, so the base may itself contain the infix. For "x-daily-20260301", 16
    // characters, `at` is 16 - 8 - 7 = 1. The size check above keeps this from wrapping.
    const size_t at = board_id.size() - 8 - kDailyInfix.size();
    if (board_id.compare(at, kDailyInfix.size(), kDailyInfix) != 0) return std::nullopt;
    return day_after_prefix(board_id, at + kDailyInfix.size());
}

std::string daily_server_board(int32_t day) { return kServerDaily + std::to_string(day); }

std::optional<int32_t> daily_server_board_day(const std::string& board) {
    // The exact length leaves no room for a base in front or text behind, unlike
    // `daily_board_day`.
    if (board.size() != kServerDaily.size() + 8 || board.compare(0, kServerDaily.size(), kServerDaily) != 0)
        return std::nullopt;
    return day_after_prefix(board, kServerDaily.size());
}

}  // namespace lb
