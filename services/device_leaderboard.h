// The on-device leaderboard: the best scores made on this device, each with its board, its
// player and its day, kept in the preference store. Rows of one board are ranked by score, the
// earlier day (then the earlier report) first on a tie. Each board keeps its kRows best; when
// every slot is taken, a past day's board of the daily challenge gives up its rows first.
// Used from the main loop only.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "services/game_services.h"

namespace lb {

struct BoardRow {
    std::string leaderboard_id;
    std::string player_id;
    int64_t score = 0;
    int32_t date = 0;  // yyyymmdd
    int32_t seq = 0;   // the report's order, for ties
};

class DeviceLeaderboard {
public:
    static constexpr int kRows = 20;   // per board
    static constexpr int kSlots = 40;  // in all

    explicit DeviceLeaderboard(PreferenceStore& store, std::string prefix = "Board");

    // Adds the row to `batch` (the caller writes it, with whatever must land together with it).
    // False when it would not make the board.
    bool add_into(std::map<std::string, PrefValue>& batch, const BoardRow& row) const;
    // One board's rows, best first.
    std::vector<BoardRow> rows(const std::string& leaderboard_id) const;
    // Up to `count` entries from the top, or around the player's best row.
    std::vector<LeaderboardEntry> top(const std::string& leaderboard_id, int count) const;
    std::vector<LeaderboardEntry> around(const std::string& leaderboard_id, const std::string& player_id,
                                         int count) const;

private:
    std::vector<std::pair<int, BoardRow>> all_rows() const;  // slot, row
    std::string key(int slot, const char* field) const;
    static std::vector<LeaderboardEntry> entries(const std::vector<BoardRow>& rows, size_t from, size_t count);

    PreferenceStore& store_;
    std::string prefix_;
};

}  // namespace lb
