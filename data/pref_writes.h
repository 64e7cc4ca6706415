// Every preference the game writes goes through here, so each write is also an event ("pref")
// and a write the store could not make durable is logged.
//
// Keys that belong together go in one call: one write of the store (one file rename, one storage
// entry), so a crash keeps all of them or none. Money and what it buys go through
// write_prefs_all_or_none: when that returns false the store has kept nothing of it, in memory
// either, and the caller changes nothing (a purchase is refused, no coins taken).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"

namespace lb {

// Keys and values in the order their events are told.
using PrefList = std::vector<std::pair<std::string, PrefValue>>;

namespace detail {
inline void emit_pref_events(Engine& e, const PrefList& values, bool ok) {
    for (const auto& [key, value] : values) {
        if (auto* i = std::get_if<int32_t>(&value))
            e.events().emit(e.time().frame, "pref", {{"key", key}, {"value", int64_t(*i)}, {"saved", ok}});
        else
            e.events().emit(e.time().frame, "pref",
                            {{"key", key}, {"value", double(std::get<float>(value))}, {"saved", ok}});
    }
}
inline PrefMap pref_map(const PrefList& values) {
    PrefMap all;
    for (const auto& [key, value] : values) all[key] = value;
    return all;
}
}  // namespace detail

// Several keys in one write. A store that could not make them durable keeps them in memory for
// this run, so the game goes on.
inline bool write_prefs(Engine& e, const PrefList& values) {
    bool ok = true;
    if (values.size() != 1)
        ok = e.prefs().set_many(detail::pref_map(values));
    else if (auto* i = std::get_if<int32_t>(&values[0].second))
        ok = e.prefs().set_int(values[0].first, *i);
    else
        ok = e.prefs().set_float(values[0].first, std::get<float>(values[0].second));
    detail::emit_pref_events(e, values, ok);
    return ok;
}

// Several keys that mean something only together, in one write: true when all of them are
// durable; false when none of them is kept, in storage or in memory.
inline bool write_prefs_all_or_none(Engine& e, const PrefList& values) {
    const bool ok = e.prefs().set_all_or_none(detail::pref_map(values));
    detail::emit_pref_events(e, values, ok);
    return ok;
}

inline bool write_pref_int(Engine& e, const std::string& key, int32_t value) { return write_prefs(e, {{key, value}}); }

inline bool write_pref_ints(Engine& e, const std::vector<std::pair<std::string, int32_t>>& values) {
    PrefList list;
    for (const auto& [key, value] : values) list.emplace_back(key, value);
    return write_prefs(e, list);
}

inline bool write_pref_float(Engine& e, const std::string& key, float value) { return write_prefs(e, {{key, value}}); }

}  // namespace lb
