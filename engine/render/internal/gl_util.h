#pragma once
// Small OpenGL helpers shared by the scene and user-interface drawing. Every
// function needs a current OpenGL 3.3 core or OpenGL ES 3.0 context; the
// drawing code keeps to the calls both have.

#include "engine/asset/texture.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <string_view>

namespace zs::gl {

// A linked program, or 0 after logging the compiler's complaint under `name`.
// The sources are written without a version line: the one of the current
// context (GLSL 3.30 core or GLSL ES 3.00 with its precisions) goes first.
GLuint BuildProgram(std::string_view name, const char* vertexSource, const char* fragmentSource);
// The lines put before every shader on the current context.
const char* ShaderHeader();
// An RGBA texture of the picture (rows bottom-up); repeat wraps, else clamps.
GLuint UploadTexture(const Texture2D& picture, bool repeat, bool mipmaps);
// Feeds vertex attribute `index` with `components` floats from the bound array buffer.
void FloatAttribute(GLuint index, GLint components, std::size_t stride, std::size_t offset);
// A 1 × 1 opaque white texture: what untextured surfaces and plain colours sample.
GLuint WhiteTexture();
// Logs and clears pending OpenGL errors; true when there were none.
bool CheckErrors(std::string_view where);

}  // namespace zs::gl
