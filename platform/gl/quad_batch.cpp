// The quad vertex stream; see quad_batch.h.
#include "platform/gl/quad_batch.h"

#include <cstddef>

namespace lb {

// Collects quads in memory as four vertices each and draws them with one indexed call. init()
// fills the index buffer once, which serves every batch because all quads use the same corner
// order. In a frame bind() comes first, then push() queues and flush() uploads and draws through
// the buffers and layout that bind() left current. push() does not check the limit, so the caller
// tests full() beforehand.
bool QuadBatch::init() {
    std::vector<uint16_t> indices(static_cast<size_t>(kMaxQuads) * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        const auto base = static_cast<uint16_t>(q * 4);
        uint16_t* i = &indices[static_cast<size_t>(q) * 6];
        // Two triangles share the diagonal from the first corner to the third: quad 1 has base 4
        // and gets 4, 5, 6 and 4, 6, 7. The last quad ends at 8191 * 4 + 3 = 32767, which fits 16
        // bits.
        i[0] = base, i[1] = static_cast<uint16_t>(base + 1), i[2] = static_cast<uint16_t>(base + 2);
        i[3] = base, i[4] = static_cast<uint16_t>(base + 2), i[5] = static_cast<uint16_t>(base + 3);
    }
    glGenBuffers(1, &vertex_buffer_);
    glGenBuffers(1, &index_buffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    vertices_.reserve(static_cast<size_t>(kMaxQuads) * 4);
    return vertex_buffer_ != 0 && index_buffer_ != 0;
}

void QuadBatch::destroy() {
    if (vertex_buffer_) glDeleteBuffers(1, &vertex_buffer_);
    if (index_buffer_) glDeleteBuffers(1, &index_buffer_);
    vertex_buffer_ = index_buffer_ = 0;
    vertices_.clear();
}

void QuadBatch::bind(const QuadShader& shader) const {
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    glEnableVertexAttribArray(static_cast<GLuint>(shader.a_pos));
    glEnableVertexAttribArray(static_cast<GLuint>(shader.a_uv));
    glEnableVertexAttribArray(static_cast<GLuint>(shader.a_color));
    // With a buffer bound, the last argument is a byte offset into it, and GL records the buffer
    // bound at this moment, so the bind above must come first.
    glVertexAttribPointer(static_cast<GLuint>(shader.a_pos), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    glVertexAttribPointer(static_cast<GLuint>(shader.a_uv), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
    // GL_TRUE scales the bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(static_cast<GLuint>(shader.a_color), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, rgba)));
}

void QuadBatch::push(const float corners[8], QuadUv uv, const uint8_t rgba[4]) {
    const float us[4] = {uv.u0, uv.u1, uv.u1, uv.u0};
    const float vs[4] = {uv.v0, uv.v0, uv.v1, uv.v1};
    for (int i = 0; i < 4; ++i)
        vertices_.push_back({corners[i * 2], corners[i * 2 + 1], us[i], vs[i], {rgba[0], rgba[1], rgba[2], rgba[3]}});
}

int QuadBatch::flush() {
    if (vertices_.empty()) return 0;
    const size_t quads = vertices_.size() / 4;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(QuadVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    // The null pointer means offset 0 in the bound index buffer. Three queued quads are 12
    // vertices and draw 18 indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, nullptr);
    vertices_.clear();
    return 1;
}

// Returns what flush() would, so a dry run counts the same batches without touching GL.
int QuadBatch::discard() {
    if (vertices_.empty()) return 0;
    vertices_.clear();
    return 1;
}

}  // namespace lb
