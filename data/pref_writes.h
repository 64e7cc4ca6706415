// Every preference the game writes goes through here, so each write is also an event ("pref")
// and a write the store could not make durable is logged.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"

namespace lb {

inline bool write_pref_int(Engine& e, const std::string& key, int32_t value) {
    bool ok = e.prefs().set_int(key, value);
    e.events().emit(e.time().frame, "pref", {{"key", key}, {"value", int64_t(value)}, {"saved", ok}});
    return ok;
}

// Several at once: one write of the store (one file rename, one storage entry) instead of one
// per key; each key is still its own event, in the order given.
inline bool write_pref_ints(Engine& e, const std::vector<std::pair<std::string, int32_t>>& values) {
    PrefMap all;
    for (const auto& [key, value] : values) all[key] = value;
    bool ok = e.prefs().set_many(all);
    for (const auto& [key, value] : values)
        e.events().emit(e.time().frame, "pref", {{"key", key}, {"value", int64_t(value)}, {"saved", ok}});
    return ok;
}

inline bool write_pref_float(Engine& e, const std::string& key, float value) {
    bool ok = e.prefs().set_float(key, value);
    e.events().emit(e.time().frame, "pref", {{"key", key}, {"value", double(value)}, {"saved", ok}});
    return ok;
}

}  // namespace lb
