// See web_page_fetcher.h; the fetching and decoding is loader.js's (Module.lbFetchPage).
#include "platform/web/web_page_fetcher.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace lb {
namespace {

// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, lb_js_fetch_page, (int page, const char* url), {
    if (Module.lbFetchPage) Module.lbFetchPage(page, UTF8ToString(url));
});
// clang-format on

// 1: uploaded into `texture`; 0: not yet; -1: the page could not be had.
// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, lb_js_take_page, (int page, int texture), {
    var got = Module.lbTakePage ? Module.lbTakePage(page) : null;
    if (!got) return 0;
    if (!got.picture) return -1;
    var gl = GLctx;
    var previous = gl.getParameter(gl.TEXTURE_BINDING_2D);
    gl.bindTexture(gl.TEXTURE_2D, GL.textures[texture]);
    // An ImageBitmap comes premultiplied already; an <img> (no createImageBitmap) is made so here.
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, !got.premultiplied);
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, got.picture);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.BROWSER_DEFAULT_WEBGL);
    gl.bindTexture(gl.TEXTURE_2D, previous);
    if (got.picture.close) got.picture.close();
    return 1;
});
// clang-format on

}  // namespace

void WebPageFetcher::fetch(size_t page, const AtlasPage& info) {
    if (urls_.size() <= page) urls_.resize(page + 1);
    urls_[page] = "art/" + info.file;
    if (page == 0 || first_drawn_)
        ask(page);
    else
        held_.push_back(page);
}

void WebPageFetcher::first_frame_drawn() {
    first_drawn_ = true;
    for (size_t page : held_) ask(page);
    held_.clear();
}

void WebPageFetcher::ask(size_t page) { lb_js_fetch_page(static_cast<int>(page), urls_[page].c_str()); }

PageFetcher::State WebPageFetcher::take(size_t page, GLuint texture, std::string* error) {
    switch (lb_js_take_page(static_cast<int>(page), static_cast<int>(texture))) {
        case 1: return State::Ready;
        case 0: return State::Waiting;
        default:
            *error = "cannot load " + (page < urls_.size() ? urls_[page] : std::string("a page of art")) +
                     "; check the connection and reload";
            return State::Failed;
    }
}

}  // namespace lb

#endif  // __EMSCRIPTEN__
