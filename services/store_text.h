// Short texts (ids, names) in the preference store, which holds only 32-bit ints and floats:
// `<key>.n` holds the length in bytes and `<key>.0`, `<key>.1`, ... four bytes each. Writers
// collect the keys into a batch (PreferenceStore::set_many) so a text lands whole.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/prefs.h"

namespace lb {

inline constexpr size_t kMaxStoredText = 96;  // bytes; longer texts are refused

using PrefBatch = std::map<std::string, PrefValue>;

// False (and nothing added) for a text longer than kMaxStoredText.
bool put_text(PrefBatch& batch, const std::string& key, const std::string& text);
// The text, or nothing when it is absent or incomplete.
std::optional<std::string> get_text(const PreferenceStore& store, const std::string& key);

// Signed 64-bit values as two ints, `<key>.hi` and `<key>.lo`.
void put_int64(PrefBatch& batch, const std::string& key, int64_t value);
std::optional<int64_t> get_int64(const PreferenceStore& store, const std::string& key);

}  // namespace lb
