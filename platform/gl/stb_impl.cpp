// The one place the stb libraries are compiled for the platform layer (image loading for the
// atlas, PNG writing for screenshots, font rasterising for the glyph cache). Their own code is
// not ours to tidy, so its warnings are silenced here and nowhere else.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wshadow"
#endif

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#ifdef __EMSCRIPTEN__
// The browser decodes its pages of art itself (platform/web/web_page_fetcher.h): its build
// carries no PNG decoder of ours, and an atlas page read from a file there fails to load.
#define STBI_NO_PNG
#endif
#include "stb_image.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include "stb_truetype.h"

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
