// The browser's preference store: every value in one localStorage entry (default
// "loadingbay.prefs"), in the text form of the desktop file (platform/prefs/prefs_text.h):
// a header, one `KEY TYPE VALUE` line per entry with the key escaped, so any key text fits, and
// a CRC-32 that tells a damaged entry from a good one.
//
// Every set_* rewrites the entry at once (one setItem, which the browser applies whole), so a
// true return means the value survives a reload. When the storage cannot be written (quota,
// private mode, storage blocked) the value stays in memory, set_* returns false and the log says
// so once, until a write works again; the game goes on. set_all_or_none keeps nothing of a write
// that does not fit: the entry and the memory both hold what they held. A damaged entry is logged, copied aside
// to "<entry>.damaged-<n>" (the first free n) and the store starts empty, as the desktop store
// does with a damaged file. No backup entry: a single setItem is never half applied.
// The store never writes over an entry it could not read: when the storage cannot be read at
// all, or a damaged entry cannot be copied aside, this visit keeps its progress in memory only.
//
// Owned by the web shell (app/web_main.cpp); used from the main loop only.
#pragma once
#include <string>

#include "engine/log.h"
#include "engine/prefs.h"
#include "platform/web/text_storage.h"

namespace lb {

class WebPreferenceStore final : public PreferenceStore {
public:
    // Loads at once. `storage` and `log` (may be null) must outlive the store.
    WebPreferenceStore(TextStorage& storage, Log* log, std::string entry = "loadingbay.prefs");

    bool has(const std::string& key) const override { return values_.count(key) != 0; }
    int32_t get_int(const std::string& key, int32_t fallback = 0) const override;
    float get_float(const std::string& key, float fallback = 0) const override;
    bool set_int(const std::string& key, int32_t value) override { return set(key, value); }
    bool set_float(const std::string& key, float value) override { return set(key, value); }
    bool remove_all() override;
    bool set_many(const std::map<std::string, PrefValue>& values) override;
    bool set_all_or_none(const std::map<std::string, PrefValue>& values) override;
    std::map<std::string, PrefValue> entries() const override { return values_; }

    const std::string& entry() const { return entry_; }

private:
    void load();
    bool keep_aside(const std::string& text, std::string& where);
    bool set(const std::string& key, PrefValue value);
    bool save();
    bool saved(bool ok, const std::string& error);
    void log(const std::string& text) const;

    TextStorage& storage_;
    Log* log_;
    std::string entry_;
    std::map<std::string, PrefValue> values_;
    bool in_storage_ = false;   // the entry holds exactly values_
    bool failing_ = false;      // the last write failed (and was logged)
    bool memory_only_ = false;  // the entry could not be read or kept aside: never write over it
};

}  // namespace lb
