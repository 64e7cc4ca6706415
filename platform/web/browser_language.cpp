/*
 * Reads the browser's language tag through a small JavaScript function and maps it to one of the
 * two language names the game uses.
 */
#include "platform/web/browser_language.h"

#include <emscripten.h>

#include <cctype>
#include <cstdlib>

namespace lb {
namespace {

// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(char*, lb_navigator_language, (), {
    var tag = (typeof navigator !== "undefined" && navigator.language) ? String(navigator.language) : "";
    var size = lengthBytesUTF8(tag) + 1;
    var out = _malloc(size);
    stringToUTF8(tag, out, size);
    return out;
});
// clang-format on

}  // namespace

std::string game_language_for(std::string_view tag) {
    // Case is ignored, and the third character must be a separator: "KO-kr" is Korean, but "kok",
    // another language, is not.
    const bool korean = tag.size() >= 2 && std::tolower(static_cast<unsigned char>(tag[0])) == 'k' &&
                        std::tolower(static_cast<unsigned char>(tag[1])) == 'o' &&
                        (tag.size() == 2 || tag[2] == '-' || tag[2] == '_');
    return korean ? "Korean" : "English";
}

std::string browser_language() {
    char* tag = lb_navigator_language();
    std::string name = game_language_for(tag ? tag : "");
    // Freed only after the mapping, which reads the tag in place.
    std::free(tag);
    return name;
}

}  // namespace lb
