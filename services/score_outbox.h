// The outbox: score reports a client has accepted but not yet delivered, kept in the preference
// store so that neither a lost connection nor a closed app loses one.
//
// A client adds a report before it tries to deliver it, and takes it out once the board has it
// (or has refused it for good); whatever is still here at the next start is delivered then.
// Each change is one batch write, so a report is in the store whole or not at all.
//
// The outbox has a fixed number of slots. When every slot is taken, a new report replaces the
// lowest pending one of the same board and player that it beats (a best-only board would never
// show that one); failing that, the lowest pending report of all.
// Used from the main loop only.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs.h"

namespace lb {

struct PendingReport {
    int32_t seq = 0;  // the order of reporting, set by add()
    std::string leaderboard_id;
    std::string player_id;
    int64_t score = 0;
    int32_t date = 0;      // yyyymmdd
    int32_t attempts = 0;  // delivery tries that failed so far
};

class ScoreOutbox {
public:
    static constexpr int kSlots = 32;

    explicit ScoreOutbox(PreferenceStore& store, std::string prefix = "Outbox");

    // Keeps the report; its seq is set and returned. Nothing when a text is too long for the
    // store. (A store that could not write through keeps it in memory for this run.)
    std::optional<int32_t> add(PendingReport report);
    // Every pending report, oldest first.
    std::vector<PendingReport> pending() const;
    // Takes a report out (delivered, or refused for good). False when it was not pending.
    bool remove(int32_t seq);
    // The same, into a batch that the caller writes with what must land together with it.
    void remove_into(std::map<std::string, PrefValue>& batch, int32_t seq) const;
    // Counts a failed try.
    bool note_attempt(int32_t seq);
    size_t size() const { return pending().size(); }

private:
    std::optional<int> slot_of(int32_t seq) const;
    std::optional<PendingReport> read_slot(int slot) const;
    bool fill_slot(std::map<std::string, PrefValue>& batch, int slot, const PendingReport& r) const;
    bool clear_slot(int slot);
    std::string key(int slot, const char* field) const;

    PreferenceStore& store_;
    std::string prefix_;
};

}  // namespace lb
