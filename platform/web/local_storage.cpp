#include "platform/web/local_storage.h"

#include <emscripten.h>

#include <cstdlib>

namespace lb {
namespace {

// Text handed from JavaScript to C++ is malloc'ed here and freed by the caller.
// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(char*, lb_local_storage_get, (const char* key, int* status), {
    var code = 0;
    var text;
    try {
        var value = window.localStorage.getItem(UTF8ToString(key));
        if (value === null) { code = 1; text = ""; } else { text = value; }
    } catch (e) {
        code = 2;
        text = String((e && e.name) ? e.name + ": " + e.message : e);
    }
    HEAP32[status >> 2] = code;
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

// Returns null on success, else the error text.
// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(char*, lb_local_storage_write, (const char* key, const char* text, int remove), {
    try {
        if (remove) window.localStorage.removeItem(UTF8ToString(key));
        else window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 0;
    } catch (e) {
        var why = String((e && e.name) ? e.name + ": " + e.message : e);
        var size = lengthBytesUTF8(why) + 1;
        var out = _malloc(size);
        stringToUTF8(why, out, size);
        return out;
    }
});
// clang-format on

std::string take(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

bool written(char* error_text, std::string& error) {
    if (!error_text) return true;
    error = take(error_text);
    return false;
}

}  // namespace

StoredText LocalStorage::get(const std::string& key) const {
    int status = 0;
    std::string text = take(lb_local_storage_get(key.c_str(), &status));
    if (status == 0) return {StoredText::ok, std::move(text), {}};
    if (status == 1) return {};
    return {StoredText::unavailable, {}, std::move(text)};
}

bool LocalStorage::set(const std::string& key, const std::string& text, std::string& error) {
    return written(lb_local_storage_write(key.c_str(), text.c_str(), 0), error);
}

bool LocalStorage::remove(const std::string& key, std::string& error) {
    return written(lb_local_storage_write(key.c_str(), nullptr, 1), error);
}

}  // namespace lb
