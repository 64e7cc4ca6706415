// The browser's side of the atlas pages: the page (loader.js) fetches each one from art/ and
// decodes it off the main thread (createImageBitmap, premultiplied, as the renderer blends);
// take() uploads an arrived picture into the atlas's texture on the game's frame, so the GL
// state the renderer keeps is never changed behind its back. A fetch that keeps failing ends
// as a failed page, which the shell reports. Pages after the first are asked for only once the
// shell has drawn its first frame (first_frame_drawn()): until then they would only take the
// link and the cores from what the first frame needs.
#pragma once
#include <string>
#include <vector>

#include "platform/gl/gl_atlas.h"

namespace lb {

class WebPageFetcher final : public PageFetcher {
public:
    void fetch(size_t page, const AtlasPage& info) override;
    State take(size_t page, GLuint texture, std::string* error) override;
    void first_frame_drawn();

private:
    void ask(size_t page);
    std::vector<std::string> urls_;  // by page
    std::vector<size_t> held_;       // pages asked for before the first frame
    bool first_drawn_ = false;
};

}  // namespace lb
