// localStorage for the browser store's tests, as a map that can fail as the browser's does.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "platform/web/text_storage.h"

namespace lb::web_test {

// localStorage as a map: `refuse` makes every write fail as a full quota does, `quota` fails a
// write that would take the keys and texts past that many bytes, `blocked` makes every access fail
// as blocked storage does.
class FakeStorage final : public TextStorage {
public:
    std::map<std::string, std::string> items;
    bool refuse = false;
    bool blocked = false;
    size_t quota = SIZE_MAX;
    int writes = 0;

    size_t bytes() const {
        size_t n = 0;
        for (auto& [key, text] : items) n += key.size() + text.size();
        return n;
    }

    StoredText get(const std::string& key) const override {
        if (blocked) return {StoredText::unavailable, {}, "SecurityError: access denied"};
        auto it = items.find(key);
        if (it == items.end()) return {};
        return {StoredText::ok, it->second, {}};
    }
    bool set(const std::string& key, const std::string& text, std::string& error) override {
        ++writes;
        auto it = items.find(key);
        const size_t after =
            bytes() - (it == items.end() ? 0 : key.size() + it->second.size()) + key.size() + text.size();
        if (blocked || refuse || after > quota) {
            error = blocked ? "SecurityError: access denied" : "QuotaExceededError: the quota has been exceeded";
            return false;
        }
        items[key] = text;
        return true;
    }
    bool remove(const std::string& key, std::string& error) override {
        if (blocked) {
            error = "SecurityError: access denied";
            return false;
        }
        items.erase(key);
        return true;
    }
};

}  // namespace lb::web_test
