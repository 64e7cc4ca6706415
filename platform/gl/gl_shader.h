// The renderer's one shader program: textured, tinted quads in screen pixels.
//
// Vertices carry a pixel position, a texture coordinate and a premultiplied colour. The
// fragment is texture x colour; for the glyph cache (an alpha-only texture) the texture's alpha
// stands for all four channels, chosen by a uniform so both textures share the program.
// GLSL ES 1.00, so it runs on GLES 2.0, WebGL 1 and (without precision statements) desktop GL.
#pragma once
#include <GLES2/gl2.h>

#include <string>

namespace lb {

struct QuadShader {
    GLuint program = 0;
    GLint a_pos = -1, a_uv = -1, a_color = -1;
    GLint u_pixel_to_clip = -1;  // vec4: scale x, scale y, offset x, offset y
    GLint u_texture = -1;
    GLint u_alpha_only = -1;  // 1.0 for the glyph cache, 0.0 for the atlas

    bool build(std::string* error);
    void destroy();
};

}  // namespace lb
