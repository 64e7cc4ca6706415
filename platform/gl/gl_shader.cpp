// Compiles and links the quad shader; see gl_shader.h.
#include "platform/gl/gl_shader.h"

#include <vector>

namespace lb {

namespace {

// Builds one GL program from two embedded GLSL sources and looks up the locations through which
// callers feed it. build() compiles the vertex stage, then the fragment stage, links them, and
// reads the attribute and uniform locations last, because they exist only in a linked program. A
// stage or link that fails puts GL's own log into the caller's string and releases what was made
// so far. A GL context must be current throughout, and the error pointer must not be null.
const char* const kVertexSource = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec4 u_pixel_to_clip;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_pos * u_pixel_to_clip.xy + u_pixel_to_clip.zw, 0.0, 1.0);
}
)";

// highp where the GPU offers it: mediump texture coordinates are too coarse for a 2048 atlas.
const char* const kFragmentSource = R"(
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
uniform sampler2D u_texture;
uniform float u_alpha_only;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    vec4 t = texture2D(u_texture, v_uv);
    gl_FragColor = mix(t, vec4(t.a), u_alpha_only) * v_color;
}
)";

std::string info_log(GLuint object, bool is_program) {
    GLint length = 0;
    if (is_program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero. At least one zeroed byte is kept, so an
    // empty log still reads as a valid empty string.
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (is_program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

GLuint compile(GLenum stage, const char* source, std::string* error) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                 " shader does not compile: " + info_log(shader, false);
        // The log has to be read before this, since it goes with the shader.
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool QuadShader::build(std::string* error) {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexSource, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentSource, error);
    if (!fs) {
        // The vertex stage has already succeeded here and would leak otherwise.
        glDeleteShader(vs);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it together with the program, so
    // destroy() has one object to delete.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        *error = "quad shader does not link: " + info_log(program, true);
        destroy();
        return false;
    }
    a_pos = glGetAttribLocation(program, "a_pos");
    a_uv = glGetAttribLocation(program, "a_uv");
    a_color = glGetAttribLocation(program, "a_color");
    // The renderer sets this to 2/w, -2/h, -1, 1. On a list 800 pixels wide, x = 0 lands at -1 and
    // x = 800 at 1.
    u_pixel_to_clip = glGetUniformLocation(program, "u_pixel_to_clip");
    u_texture = glGetUniformLocation(program, "u_texture");
    u_alpha_only = glGetUniformLocation(program, "u_alpha_only");
    return true;
}

void QuadShader::destroy() {
    if (program) glDeleteProgram(program);
    program = 0;
}

}  // namespace lb
