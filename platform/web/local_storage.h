// window.localStorage behind TextStorage. Every call asks the browser afresh: storage can be
// blocked (cookies off, a sandboxed frame), full (the quota) or refuse every write (some private
// modes); each of those shows up as an error text rather than as an exception.
#pragma once
#include "platform/web/text_storage.h"

namespace lb {

class LocalStorage final : public TextStorage {
public:
    StoredText get(const std::string& key) const override;
    bool set(const std::string& key, const std::string& text, std::string& error) override;
    bool remove(const std::string& key, std::string& error) override;
};

}  // namespace lb
