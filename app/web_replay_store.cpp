/*
 * Keeps replays as text entries in key-value storage, found again through one list of numbers.
 * Storing writes the entry, then the list, then removes what fell out; reading back walks the same
 * list and decodes the entries. No copy is held in memory, so both start by parsing the list
 * afresh.
 */
#include "app/web_replay_store.h"

#include <charconv>
#include <string_view>

#include "replay/base64url.h"

namespace lb {

std::vector<long long> WebReplayStore::kept_numbers() const {
    std::vector<long long> out;
    StoredText list = storage_.get(prefix_ + "s");
    if (list.status != StoredText::ok) return out;
    // Numbers parted by blanks, up to the first that is not one.
    std::string_view rest = list.text;
    // The cap bounds the work on an overlong list. A number must end at a blank or the end of the
    // text: "9 8 7x 6" gives 9 and 8.
    while (out.size() < 2 * kKept + kHeldAtMost) {
        const size_t start = rest.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos) break;
        long long n = 0;
        const auto [end, ec] = std::from_chars(rest.data() + start, rest.data() + rest.size(), n);
        if (ec != std::errc() ||
            (end != rest.data() + rest.size() && std::string_view(" \t\r\n").find(*end) == std::string_view::npos))
            break;
        if (n > 0) out.push_back(n);
        rest.remove_prefix(size_t(end - rest.data()));
    }
    return out;
}

std::optional<std::vector<uint8_t>> WebReplayStore::read_entry(long long n) const {
    StoredText t = storage_.get(entry(n));
    if (t.status != StoredText::ok) return std::nullopt;
    return from_base64url(t.text);
}

bool WebReplayStore::needed_entry(long long n) const {
    if (!holds()) return false;
    auto bytes = read_entry(n);
    return bytes && needed(*bytes);
}

bool WebReplayStore::keep(const std::vector<uint8_t>& bytes) {
    std::vector<long long> kept = kept_numbers();
    long long next = 1;
    // One past the largest listed number, so no listed entry is overwritten: "7 6 5" gives 8, an
    // empty list 1.
    for (long long n : kept) next = std::max(next, n + 1);
    std::string error;
    if (!storage_.set(entry(next), to_base64url(bytes), error)) return false;
    kept.insert(kept.begin(), next);
    std::vector<long long> dropped;
    // From the oldest down to index kKept, so an erase shifts only places already visited.
    for (size_t age = kept.size(); age-- > kKept;)
        if (age >= kKept + kHeldAtMost || !needed_entry(kept[age])) {
            dropped.push_back(kept[age]);
            kept.erase(kept.begin() + long(age));
        }
    std::string list;
    for (long long n : kept) {
        if (!list.empty()) list += ' ';
        list += std::to_string(n);
    }
    if (!storage_.set(prefix_ + "s", list, error)) {
        // With no list naming it, the entry would only take up room.
        storage_.remove(entry(next), error);
        return false;
    }
    for (long long n : dropped) storage_.remove(entry(n), error);
    return true;
}

std::vector<std::vector<uint8_t>> WebReplayStore::recent() const {
    std::vector<std::vector<uint8_t>> out;
    const std::vector<long long> kept = kept_numbers();
    for (size_t i = 0; i < kept.size(); ++i) {
        // Unreadable entries add nothing to out, so older ones can fill the first kKept places.
        if (out.size() >= kKept && (!holds() || i >= kKept + kHeldAtMost)) break;
        auto bytes = read_entry(kept[i]);
        if (bytes && (out.size() < kKept || needed(*bytes))) out.push_back(std::move(*bytes));
    }
    return out;
}

}  // namespace lb
