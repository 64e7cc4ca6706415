/*
 * Splits texts and 64-bit values into 32-bit ints under derived keys, and joins them again.
 * Writers only fill a batch, which the caller must write; readers return nothing when a key they
 * need is missing.
 */
#include "services/store_text.h"

namespace lb {

bool put_text(PrefBatch& batch, const std::string& key, const std::string& text) {
    if (text.size() > kMaxStoredText) return false;
    // The length tells the reader where to stop, so padding and chunks left by a longer earlier
    // text are ignored.
    batch[key + ".n"] = int32_t(text.size());
    for (size_t at = 0, chunk = 0; at < text.size(); at += 4, ++chunk) {
        uint32_t packed = 0;
        // The first byte goes lowest: "AB" packs to 0x4241. The uint8_t cast stops bytes from 0x80
        // up from sign-extending over their neighbours.
        for (size_t b = 0; b < 4 && at + b < text.size(); ++b) packed |= uint32_t(uint8_t(text[at + b])) << (8 * b);
        batch[key + "." + std::to_string(chunk)] = int32_t(packed);
    }
    return true;
}

std::optional<std::string> get_text(const PreferenceStore& store, const std::string& key) {
    if (!store.has(key + ".n")) return std::nullopt;
    int32_t n = store.get_int(key + ".n", -1);
    if (n < 0 || size_t(n) > kMaxStoredText) return std::nullopt;
    std::string text;
    text.reserve(size_t(n));
    for (int32_t at = 0, chunk = 0; at < n; at += 4, ++chunk) {
        std::string k = key + "." + std::to_string(chunk);
        if (!store.has(k)) return std::nullopt;
        auto packed = uint32_t(store.get_int(k));
        for (int b = 0; b < 4 && at + b < n; ++b) text.push_back(char(uint8_t(packed >> (8 * b))));
    }
    return text;
}

void put_int64(PrefBatch& batch, const std::string& key, int64_t value) {
    auto u = uint64_t(value);
    batch[key + ".hi"] = int32_t(uint32_t(u >> 32));
    batch[key + ".lo"] = int32_t(uint32_t(u));
}

std::optional<int64_t> get_int64(const PreferenceStore& store, const std::string& key) {
    if (!store.has(key + ".hi") || !store.has(key + ".lo")) return std::nullopt;
    // The uint32_t casts prevent sign extension: 4294967295 is stored as hi 0 and lo -1, and a
    // widened -1 would overwrite hi.
    uint64_t hi = uint32_t(store.get_int(key + ".hi")), lo = uint32_t(store.get_int(key + ".lo"));
    return int64_t((hi << 32) | lo);
}

}  // namespace lb
