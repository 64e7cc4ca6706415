// See web_font_fetcher.h; the fetching is loader.js's (Module.lbFetchFonts / lbTakeFonts).
#include "platform/web/web_font_fetcher.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace lb {
namespace {

// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, lb_js_fetch_fonts, (const char* urls), {
    if (Module.lbFetchFonts) Module.lbFetchFonts(UTF8ToString(urls).split("\n"));
});
// clang-format on

// 1: every file written into `dir`; 0: not yet; -1 - i: file i could not be had.
// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, lb_js_take_fonts, (const char* dir), {
    var got = Module.lbTakeFonts ? Module.lbTakeFonts() : null;
    if (!got) return 0;
    if (got.failed >= 0) return -1 - got.failed;
    var folder = UTF8ToString(dir);
    try { FS.mkdir(folder); } catch (e) { /* there already */ }
    got.files.forEach(function (file) { FS.writeFile(folder + "/" + file.name, file.bytes); });
    return 1;
});
// clang-format on

}  // namespace

void WebFontFetcher::fetch(std::vector<std::string> files) {
    files_ = std::move(files);
    std::string urls;
    for (const std::string& file : files_) urls += (urls.empty() ? "fonts/" : "\nfonts/") + file;
    asked_ = true;
    lb_js_fetch_fonts(urls.c_str());
}

WebFontFetcher::State WebFontFetcher::take(std::string* error) {
    if (!asked_) return State::Idle;
    const int got = lb_js_take_fonts(kDir);
    if (got == 0) return State::Waiting;
    asked_ = false;
    if (got == 1) return State::Ready;
    const size_t index = size_t(-1 - got);
    *error = "cannot load fonts/" + (index < files_.size() ? files_[index] : std::string("a font")) +
             "; check the connection and reload";
    return State::Failed;
}

}  // namespace lb

#endif  // __EMSCRIPTEN__
