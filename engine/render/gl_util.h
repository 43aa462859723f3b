#pragma once
// Small OpenGL helpers shared by the scene and user-interface drawing. Every
// function needs a current OpenGL 3.3 core context.

#include "engine/render/texture.h"

#include <epoxy/gl.h>

#include <string_view>

namespace zs::gl {

// A linked program, or 0 after logging the compiler's complaint under `name`.
GLuint BuildProgram(std::string_view name, const char* vertexSource, const char* fragmentSource);
// An RGBA texture of the picture (rows bottom-up); repeat wraps, else clamps.
GLuint UploadTexture(const Texture2D& picture, bool repeat, bool mipmaps);
// Logs and clears pending OpenGL errors; true when there were none.
bool CheckErrors(std::string_view where);

}  // namespace zs::gl
