// The browser's key/value text storage as the preference store sees it: read, write and
// remove one entry. platform/web/local_storage.cpp puts window.localStorage behind it; tests put
// a map behind it that can refuse writes (a full quota, private mode, blocked storage).
#pragma once
#include <string>

namespace lb {

struct StoredText {
    enum Status { missing, ok, unavailable } status = missing;
    std::string text;   // the entry when ok
    std::string error;  // why, when unavailable
};

class TextStorage {
public:
    virtual ~TextStorage() = default;
    virtual StoredText get(const std::string& key) const = 0;
    // False with `error` set when the entry could not be written (and so holds what it held).
    virtual bool set(const std::string& key, const std::string& text, std::string& error) = 0;
    virtual bool remove(const std::string& key, std::string& error) = 0;
};

}  // namespace lb
