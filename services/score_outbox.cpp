/*
 * Keeps pending reports in numbered slots of the preference store, each slot a group of keys under
 * the prefix. Nothing is cached, so each query reads the slots again. Callers name a report by its
 * seq, which slot_of turns into a slot. add writes a slot and the next-seq counter in one batch,
 * while remove and note_attempt change a single key.
 */
#include "services/score_outbox.h"

#include <algorithm>

#include "services/store_text.h"

namespace lb {

ScoreOutbox::ScoreOutbox(PreferenceStore& store, std::string prefix) : store_(store), prefix_(std::move(prefix)) {}

// Slot 3's score gets "Outbox.3.score" with the default prefix, which put_int64 extends with ".hi"
// and ".lo".
std::string ScoreOutbox::key(int slot, const char* field) const {
    return prefix_ + "." + std::to_string(slot) + "." + field;
}

std::optional<PendingReport> ScoreOutbox::read_slot(int slot) const {
    if (store_.get_int(key(slot, "used")) != 1) return std::nullopt;
    auto board = get_text(store_, key(slot, "board"));
    auto player = get_text(store_, key(slot, "player"));
    auto score = get_int64(store_, key(slot, "score"));
    // A slot with a damaged text or score counts as free, so add() may reuse it.
    if (!board || !player || !score) return std::nullopt;
    PendingReport r;
    r.seq = store_.get_int(key(slot, "seq"));
    r.leaderboard_id = *board;
    r.player_id = *player;
    r.score = *score;
    r.date = store_.get_int(key(slot, "date"));
    r.attempts = store_.get_int(key(slot, "attempts"));
    return r;
}

std::vector<PendingReport> ScoreOutbox::pending() const {
    std::vector<PendingReport> out;
    for (int s = 0; s < kSlots; ++s)
        if (auto r = read_slot(s)) out.push_back(std::move(*r));
    // Slots are reused, so their order says nothing about age; seq does.
    std::sort(out.begin(), out.end(), [](const PendingReport& a, const PendingReport& b) { return a.seq < b.seq; });
    return out;
}

std::optional<int> ScoreOutbox::slot_of(int32_t seq) const {
    for (int s = 0; s < kSlots; ++s)
        if (auto r = read_slot(s); r && r->seq == seq) return s;
    return std::nullopt;
}

bool ScoreOutbox::fill_slot(PrefBatch& batch, int slot, const PendingReport& r) const {
    // On false the batch may already hold some of the board's keys, so the caller must discard it.
    if (!put_text(batch, key(slot, "board"), r.leaderboard_id) || !put_text(batch, key(slot, "player"), r.player_id))
        return false;
    put_int64(batch, key(slot, "score"), r.score);
    batch[key(slot, "seq")] = r.seq;
    batch[key(slot, "date")] = r.date;
    batch[key(slot, "attempts")] = r.attempts;
    batch[key(slot, "used")] = int32_t(1);
    return true;
}

// Only the flag changes; the slot's other keys stay until a later report overwrites them.
bool ScoreOutbox::clear_slot(int slot) { return store_.set_int(key(slot, "used"), 0); }

std::optional<int32_t> ScoreOutbox::add(PendingReport report) {
    auto all = pending();
    int slot = -1;
    for (int s = 0; s < kSlots && slot < 0; ++s)
        if (!read_slot(s)) slot = s;
    if (slot < 0) {
        // Full: give up the report that matters least.
        const PendingReport* victim = nullptr;
        // With 50 and 80 pending for this board and player, a new 100 replaces the 50. Among equal
        // scores the oldest goes, since the list is sorted by seq and the comparison is strict.
        for (auto& p : all)
            if (p.leaderboard_id == report.leaderboard_id && p.player_id == report.player_id &&
                p.score <= report.score && (!victim || p.score < victim->score))
                victim = &p;
        // No pending report is matched or beaten, so the lowest of any board goes, even if the new
        // score is lower still.
        if (!victim)
            for (auto& p : all)
                if (!victim || p.score < victim->score) victim = &p;
        slot = *slot_of(victim->seq);
    }
    int32_t next = store_.get_int(prefix_ + ".next", 1);
    // Keeps seq unique when the stored counter lags: if it reads 5 while seq 7 is pending, the new
    // report gets 8.
    for (auto& p : all) next = std::max(next, p.seq + 1);
    report.seq = next;
    PrefBatch batch;
    // Returning before set_many leaves the store untouched, so a report chosen for replacement
    // survives.
    if (!fill_slot(batch, slot, report)) return std::nullopt;
    batch[prefix_ + ".next"] = next + 1;
    // A store that cannot write through keeps the values in memory (and says so in the log): the
    // report is still pending for this run.
    store_.set_many(batch);
    return report.seq;
}

bool ScoreOutbox::remove(int32_t seq) {
    auto slot = slot_of(seq);
    return slot && clear_slot(*slot);
}

void ScoreOutbox::remove_into(PrefBatch& batch, int32_t seq) const {
    // Nothing reaches the store here: the report stays pending until the caller writes the batch.
    if (auto slot = slot_of(seq)) batch[key(*slot, "used")] = int32_t(0);
}

bool ScoreOutbox::note_attempt(int32_t seq) {
    auto slot = slot_of(seq);
    if (!slot) return false;
    return store_.set_int(key(*slot, "attempts"), store_.get_int(key(*slot, "attempts")) + 1);
}

}  // namespace lb
