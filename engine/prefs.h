// The preference store: 32-bit ints and floats under text keys, with a presence test.
//
// The game reads and writes it through this interface alone. Every set_* is durable when it
// returns true: a backend writes through (desktop: the whole file, crash-safe; browser:
// localStorage). A write that could not be made durable returns false and is logged by the
// backend; the value is still kept in memory so the running game goes on (set_all_or_none is
// the write that keeps nothing when it fails).
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <variant>

namespace lb {

using PrefValue = std::variant<int32_t, float>;
using PrefMap = std::map<std::string, PrefValue>;

// The typed lookup every store makes in its map of values: a missing key, or a value stored
// with the other type, reads as `fallback`.
inline int32_t pref_int(const PrefMap& values, const std::string& key, int32_t fallback) {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    if (auto* i = std::get_if<int32_t>(&it->second)) return *i;
    return fallback;
}
inline float pref_float(const PrefMap& values, const std::string& key, float fallback) {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return fallback;
}
// Two values alike in type and bit for bit, so -0 and 0 differ and a NaN equals itself (memcmp:
// the browser's toolchain has no std::bit_cast).
inline bool same_pref(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (auto* i = std::get_if<int32_t>(&a)) return *i == std::get<int32_t>(b);
    const float fa = std::get<float>(a), fb = std::get<float>(b);
    return std::memcmp(&fa, &fb, sizeof fa) == 0;
}
// Puts every entry of `values` into `into`; whether any was new or different (what a store
// must write).
inline bool merge_prefs(PrefMap& into, const PrefMap& values) {
    bool changed = false;
    for (auto& [key, value] : values) {
        auto it = into.find(key);
        if (it != into.end() && same_pref(it->second, value)) continue;
        into[key] = value;
        changed = true;
    }
    return changed;
}

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    virtual bool has(const std::string& key) const = 0;
    virtual int32_t get_int(const std::string& key, int32_t fallback = 0) const = 0;
    virtual float get_float(const std::string& key, float fallback = 0) const = 0;
    virtual bool set_int(const std::string& key, int32_t value) = 0;
    virtual bool set_float(const std::string& key, float value) = 0;
    virtual bool remove_all() = 0;
    // Several values in one write: when it returns true all of them are durable, and a crash
    // leaves all or none (the file and browser stores write once; this fallback writes each).
    virtual bool set_many(const std::map<std::string, PrefValue>& values) {
        bool ok = true;
        for (auto& [key, value] : values) {
            if (auto* i = std::get_if<int32_t>(&value))
                ok = set_int(key, *i) && ok;
            else
                ok = set_float(key, std::get<float>(value)) && ok;
        }
        return ok;
    }
    // Values that mean something only together (coins and what they bought): one write, as
    // set_many, and when it returns false none of them is kept, in memory either, so the store
    // reads exactly as before and no later write carries them to storage. This fallback suits a
    // store whose writes cannot fail; the file and browser stores undo their memory.
    virtual bool set_all_or_none(const std::map<std::string, PrefValue>& values) { return set_many(values); }
    // Everything stored, sorted by key (for `prefs show` and tests).
    virtual std::map<std::string, PrefValue> entries() const = 0;
};

// In memory only: tests, and the fallback when nothing else is available.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    bool has(const std::string& key) const override { return values_.count(key) != 0; }
    int32_t get_int(const std::string& key, int32_t fallback = 0) const override {
        return pref_int(values_, key, fallback);
    }
    float get_float(const std::string& key, float fallback = 0) const override {
        return pref_float(values_, key, fallback);
    }
    bool set_int(const std::string& key, int32_t value) override {
        values_[key] = value;
        return true;
    }
    bool set_float(const std::string& key, float value) override {
        values_[key] = value;
        return true;
    }
    bool remove_all() override {
        values_.clear();
        return true;
    }
    bool set_many(const std::map<std::string, PrefValue>& values) override {
        for (auto& [key, value] : values) values_[key] = value;
        return true;
    }
    std::map<std::string, PrefValue> entries() const override { return values_; }

private:
    std::map<std::string, PrefValue> values_;
};

}  // namespace lb
