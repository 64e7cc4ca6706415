// The vertex stream of the renderer: quads queued into one buffer and drawn by one call.
//
// The renderer pushes quads while the texture and the clip stay the same and calls flush()
// before it changes either; flush() uploads the queue and issues one indexed draw. Indices are
// 16-bit (all GLES 2.0 guarantees), so a long run of quads is split every kMaxQuads.
#pragma once
#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "platform/gl/gl_shader.h"

namespace lb {

struct QuadVertex {
    float x, y;  // screen pixels
    float u, v;
    uint8_t rgba[4];  // premultiplied
};

struct QuadUv {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class QuadBatch {
public:
    static constexpr int kMaxQuads = 8192;

    bool init();
    void destroy();
    // Binds the buffers and the vertex layout for `shader` (at the start of every frame, since
    // a shell may have drawn with other state in between).
    void bind(const QuadShader& shader) const;

    // Corners in order top-left, top-right, bottom-right, bottom-left (x, y pairs).
    void push(const float corners[8], QuadUv uv, const uint8_t rgba[4]);
    bool full() const { return vertices_.size() >= kMaxQuads * 4; }
    bool empty() const { return vertices_.empty(); }
    // Draws what is queued; returns the number of draw calls made (0 or 1).
    int flush();
    // Forgets what is queued as flush() would draw it; returns the draw calls it stands for.
    int discard();

private:
    GLuint vertex_buffer_ = 0, index_buffer_ = 0;
    std::vector<QuadVertex> vertices_;
};

}  // namespace lb
