// The browser's fonts arrive after the first frame: the first frame is the logo and needs no
// glyph, so the fonts do not hold it back. fetch() has the page (loader.js) fetch each file from
// fonts/ beside the page, retrying a failed fetch a few times; take() writes the arrived files
// into the file system at kDir on the game's frame, once all of them are there, and the shell
// then hands kDir to the renderer (Renderer::add_fonts). A file that keeps failing is named.
#pragma once
#include <string>
#include <vector>

namespace lb {

class WebFontFetcher {
public:
    static constexpr const char* kDir = "/fonts";
    enum class State { Idle, Waiting, Ready, Failed };

    // `files` are names inside fonts/ (FontSet::first_choice_files()).
    void fetch(std::vector<std::string> files);
    // Waiting until every file has arrived; then Ready once (the files are in kDir), or Failed
    // with `error` naming the file. Idle before fetch() and after Ready or Failed.
    State take(std::string* error);

private:
    std::vector<std::string> files_;
    bool asked_ = false;
};

}  // namespace lb
