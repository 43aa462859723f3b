/*
 * Wraps the OpenGL steps for building shader programs, uploading textures, describing vertex data
 * and reporting errors. BuildProgram compiles both stages through Compile, which puts the
 * context's header before the source, then links them. Failures are logged and come back as 0, the
 * name OpenGL never gives to an object. Callers own the programs and textures they receive.
 */
#include "engine/render/internal/gl_util.h"

#include "engine/core/log.h"

#include <algorithm>
#include <string>

namespace zs::gl {
namespace {
// Shader and program logs are read by different OpenGL functions with the same parameters, hence
// the function argument. Text beyond the buffer is cut off.
template <class ReadLog>
std::string InfoLog(GLuint object, ReadLog read) {
  char log[2048] = {};
  read(object, sizeof log, nullptr, log);
  return log;
}

GLuint Compile(std::string_view name, GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  // The header comes first because GLSL allows only comments and white space before #version;
  // OpenGL joins both strings into one source.
  const char* parts[] = {ShaderHeader(), source};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    Log::Errorf("shader {} ({}): {}", name, kind == GL_VERTEX_SHADER ? "vertex" : "fragment",
                InfoLog(s, glGetShaderInfoLog));
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

const char* ShaderHeader() {
  // ES has no default float precision in fragment shaders nor any for shadow samplers; high
  // precision everywhere draws what the desktop draws.
  static constexpr const char* kDesktop = "#version 330 core\n";
  static constexpr const char* kEs =
      "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
      "precision highp sampler2DShadow;\n";
  return epoxy_is_desktop_gl() ? kDesktop : kEs;
}

GLuint BuildProgram(std::string_view name, const char* vertexSource, const char* fragmentSource) {
  GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  // Both stages are compiled before this test, so one run logs the errors of both. Deleting shader
  // 0 does nothing.
  if (!vs || !fs) {
    glDeleteShader(vs);
    glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked for deletion here and goes away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    Log::Errorf("shader {} does not link: {}", name, InfoLog(p, glGetProgramInfoLog));
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

GLuint UploadTexture(const Texture2D& picture, bool repeat, bool mipmaps) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               picture.pixels.data());
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Without mipmaps the filter must be set explicitly: OpenGL's default reads mipmap levels, and a
  // texture lacking them counts as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  return t;
}

void FloatAttribute(GLuint index, GLint components, std::size_t stride, std::size_t offset) {
  glEnableVertexAttribArray(index);
  // The offset counts bytes into the bound buffer; OpenGL takes it in the form of a pointer.
  glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                        reinterpret_cast<void*>(offset));
}

GLuint WhiteTexture() {
  Texture2D white(1, 1);
  std::fill(white.pixels.begin(), white.pixels.end(), std::uint8_t{255});
  return UploadTexture(white, true, false);
}

bool CheckErrors(std::string_view where) {
  bool clean = true;
  // Several errors can be pending and each call returns one, so read until none is left.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    Log::Errorf("OpenGL error 0x{:x} in {}", e, where);
    clean = false;
  }
  return clean;
}

}  // namespace zs::gl
