/*
 * Keeps ranked score rows for several boards in one shared pool of numbered preference slots.
 * Reading collects the usable slots, filters them by board and sorts them; ranks are positions in
 * that sorted list and are not stored. Adding picks a slot, free or taken from a weaker or older
 * row, and puts the new row's keys into the caller's batch. The store itself is not written here,
 * so a row counts only once the caller has written the batch.
 */
#include "services/device_leaderboard.h"

#include <algorithm>
#include <optional>

#include "services/daily_challenge.h"

#include "services/store_text.h"

namespace lb {

namespace {
// Strict order for sorting and for eviction: a row never beats an exact equal, so a full board
// turns away a tie made on a later day or reported later.
bool better(const BoardRow& a, const BoardRow& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.date != b.date) return a.date < b.date;
    return a.seq < b.seq;
}
}  // namespace

// The store is held by reference and must outlive this object.
DeviceLeaderboard::DeviceLeaderboard(PreferenceStore& store, std::string prefix)
    : store_(store), prefix_(std::move(prefix)) {}

// Slot 3's score under the default prefix is "Board.3.score". Changing this form would leave rows
// already stored unread.
std::string DeviceLeaderboard::key(int slot, const char* field) const {
    return prefix_ + "." + std::to_string(slot) + "." + field;
}

std::vector<std::pair<int, BoardRow>> DeviceLeaderboard::all_rows() const {
    std::vector<std::pair<int, BoardRow>> out;
    for (int s = 0; s < kSlots; ++s) {
        if (store_.get_int(key(s, "used")) != 1) continue;
        auto board = get_text(store_, key(s, "board"));
        auto player = get_text(store_, key(s, "player"));
        auto score = get_int64(store_, key(s, "score"));
        // A slot with an unreadable board, player or score is left out, so add_into sees it as
        // free and may fill it again.
        if (!board || !player || !score) continue;
        out.push_back(
            {s, BoardRow{*board, *player, *score, store_.get_int(key(s, "date")), store_.get_int(key(s, "seq"))}});
    }
    return out;
}

std::vector<BoardRow> DeviceLeaderboard::rows(const std::string& leaderboard_id) const {
    std::vector<BoardRow> out;
    for (auto& [slot, row] : all_rows())
        if (row.leaderboard_id == leaderboard_id) out.push_back(row);
    std::sort(out.begin(), out.end(), better);
    return out;
}

bool DeviceLeaderboard::add_into(std::map<std::string, PrefValue>& batch, const BoardRow& row) const {
    auto all = all_rows();
    std::vector<bool> used(kSlots, false);
    std::vector<std::pair<int, BoardRow>> same;
    for (auto& r : all) {
        used[size_t(r.first)] = true;
        if (r.second.leaderboard_id == row.leaderboard_id) same.push_back(r);
    }
    int slot = -1;
    if (int(same.size()) >= kRows) {
        // The board is full: the new row takes the place of the lowest, if it beats it.
        auto worst =
            std::min_element(same.begin(), same.end(), [](auto& a, auto& b) { return better(b.second, a.second); });
        // The reversed comparison above makes the minimum the worst-ranked row, the one a newcomer
        // has to beat.
        if (!better(row, worst->second)) return false;
        slot = worst->first;
    } else {
        for (int s = 0; s < kSlots && slot < 0; ++s)
            if (!used[size_t(s)]) slot = s;
        if (slot < 0) {
            // Every slot is taken by other boards. The oldest day's board of the daily challenge
            // gives way first (its lowest row): a day gone by must not push out the all-time
            // board. Without one, the lowest row of all gives way.
            std::optional<int32_t> oldest;
            for (auto& r : all)
                if (auto day = daily_board_day(r.second.leaderboard_id);
                    day && r.second.leaderboard_id != row.leaderboard_id && (!oldest || *day < *oldest))
                    oldest = day;
            // Getting here means all slots hold readable rows, so the search finds one. With days
            // 20261222 and 20261223 stored, the lowest score of 20261222 goes.
            auto worst = all.end();
            for (auto it = all.begin(); it != all.end(); ++it)
                if (!oldest || daily_board_day(it->second.leaderboard_id) == oldest)
                    if (worst == all.end() || it->second.score < worst->second.score) worst = it;
            // A past day's row gives way whatever the new score is; the score matters only when no
            // such row exists, and an equal score then still gets in.
            if (!oldest && worst->second.score > row.score) return false;
            slot = worst->first;
        }
    }
    // The texts can be refused, so they go first; the used mark, without which all_rows skips the
    // slot, is set only after both are in.
    if (!put_text(batch, key(slot, "board"), row.leaderboard_id) ||
        !put_text(batch, key(slot, "player"), row.player_id))
        return false;
    put_int64(batch, key(slot, "score"), row.score);
    batch[key(slot, "date")] = row.date;
    batch[key(slot, "seq")] = row.seq;
    batch[key(slot, "used")] = int32_t(1);
    return true;
}

// Ranks come from the index in the whole sorted list, so a window starting at index 8 begins with
// rank 9.
std::vector<LeaderboardEntry> DeviceLeaderboard::entries(const std::vector<BoardRow>& rows, size_t from, size_t count) {
    std::vector<LeaderboardEntry> out;
    for (size_t i = from; i < rows.size() && i < from + count; ++i)
        out.push_back({rows[i].player_id, int64_t(i + 1), rows[i].score, rows[i].date});
    return out;
}

std::vector<LeaderboardEntry> DeviceLeaderboard::top(const std::string& leaderboard_id, int count) const {
    return entries(rows(leaderboard_id), 0, size_t(std::max(0, count)));
}

std::vector<LeaderboardEntry> DeviceLeaderboard::around(const std::string& leaderboard_id, const std::string& player_id,
                                                        int count) const {
    auto all = rows(leaderboard_id);
    if (count <= 0) return {};
    size_t n = size_t(count);
    // The list is sorted best first, so the first match is the player's best row.
    auto mine = std::find_if(all.begin(), all.end(), [&](const BoardRow& r) { return r.player_id == player_id; });
    if (mine == all.end()) return {};
    size_t at = size_t(mine - all.begin());
    // Centres the window, then slides it to stay full at the ends. With 20 rows and n = 5, index
    // 10 starts at 8 (ranks 9 to 13), while index 19 would start at 17 and is pulled back to 15
    // (ranks 16 to 20).
    size_t from = at > n / 2 ? at - n / 2 : 0;
    if (all.size() > n)
        from = std::min(from, all.size() - n);
    else
        from = 0;
    return entries(all, from, n);
}

}  // namespace lb
