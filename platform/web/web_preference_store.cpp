/*
 * Keeps the preferences in a map in memory and mirrors the whole map to one storage entry. The
 * constructor fills the map through load(); the setters merge into it and pass it to save(), so
 * reads never touch the storage. Three flags steer the writes: in_storage_ skips needless ones,
 * failing_ keeps the log from repeating itself, and memory_only_, once set, blocks them for the
 * rest of the store's life. save() and remove_all() both settle the first two through saved().
 */
#include "platform/web/web_preference_store.h"

#include <cstring>

#include "platform/prefs/prefs_text.h"

namespace lb {

WebPreferenceStore::WebPreferenceStore(TextStorage& storage, Log* log, std::string entry)
    : storage_(storage), log_(log), entry_(std::move(entry)) {
    load();
}

void WebPreferenceStore::log(const std::string& text) const {
    if (log_) log_->line(text);
}

void WebPreferenceStore::load() {
    StoredText stored = storage_.get(entry_);
    // in_storage_ stays false, so the first set writes an entry even when it changes no value.
    if (stored.status == StoredText::missing) return;  // the first visit
    if (stored.status == StoredText::unavailable) {
        memory_only_ = failing_ = true;
        log("prefs: the browser storage cannot be read (" + stored.error +
            "); starting empty, progress is kept in memory only");
        return;
    }
    std::string why;
    if (prefs_text::decode_file(stored.text, values_, why)) {
        in_storage_ = true;
        return;
    }
    // A failed decode may have filled part of the map; none of that may reach a later save.
    values_.clear();
    std::string aside;
    if (keep_aside(stored.text, aside)) {
        log("prefs: localStorage entry " + entry_ + " is damaged (" + why + "), kept as " + aside + "; starting empty");
        return;
    }
    memory_only_ = failing_ = true;
    log("prefs: localStorage entry " + entry_ + " is damaged (" + why + ") and could not be kept aside (" + aside +
        "); starting empty, progress is kept in memory only");
}

// Copies the damaged text to the first free "<entry>.damaged-<n>" and clears the entry, so the
// next visit starts cleanly. `where` is the copy's key, or why there is no copy.
bool WebPreferenceStore::keep_aside(const std::string& text, std::string& where) {
    // With copies 1 and 2 already there, the text goes to "<entry>.damaged-3"; an earlier copy is
    // never overwritten.
    for (int n = 1;; ++n) {
        const std::string aside = entry_ + ".damaged-" + std::to_string(n);
        StoredText there = storage_.get(aside);
        if (there.status == StoredText::ok) continue;
        if (there.status == StoredText::unavailable) {
            where = there.error;
            return false;
        }
        // The copy is made before the entry is removed, so when it fails the damaged text is still
        // in its place.
        if (!storage_.set(aside, text, where)) return false;
        std::string ignored;  // a leftover entry is only damaged again next time
        storage_.remove(entry_, ignored);
        where = aside;
        return true;
    }
}

int32_t WebPreferenceStore::get_int(const std::string& key, int32_t fallback) const {
    return pref_int(values_, key, fallback);
}

float WebPreferenceStore::get_float(const std::string& key, float fallback) const {
    return pref_float(values_, key, fallback);
}

bool WebPreferenceStore::set(const std::string& key, PrefValue value) { return set_many({{key, value}}); }

bool WebPreferenceStore::set_many(const std::map<std::string, PrefValue>& values) {
    const bool changed = merge_prefs(values_, values);
    // After a failed write in_storage_ is false, so even a set that changes nothing tries the
    // storage again.
    return changed || !in_storage_ ? save() : true;  // an unchanged entry is not written again
}

bool WebPreferenceStore::set_all_or_none(const std::map<std::string, PrefValue>& values) {
    std::map<std::string, PrefValue> before = values_;
    const bool was_in_storage = in_storage_;
    if (set_many(values)) return true;
    values_ = std::move(before);
    in_storage_ = was_in_storage;  // a refused setItem left the entry as it was
    return false;
}

bool WebPreferenceStore::remove_all() {
    values_.clear();
    // Cleared before the attempt: if the removal fails, the entry still holds the old values while
    // the map is empty, and the next set must write.
    in_storage_ = false;
    if (memory_only_) return false;
    std::string error;
    return saved(storage_.remove(entry_, error), error);
}

bool WebPreferenceStore::save() {
    in_storage_ = false;
    if (memory_only_) return false;
    std::string error;
    return saved(storage_.set(entry_, prefs_text::encode_file(values_), error), error);
}

bool WebPreferenceStore::saved(bool ok, const std::string& error) {
    if (ok) {
        // After remove_all() this means an empty map and no entry, which also agree.
        in_storage_ = true;
        if (failing_) log("prefs: the browser storage takes writes again; progress is saved");
        failing_ = false;
        return true;
    }
    if (!failing_) log("prefs: cannot save to the browser storage (" + error + "); progress is kept in memory only");
    failing_ = true;
    return false;
}

}  // namespace lb
