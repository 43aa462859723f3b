#pragma once
// Draws the user interface over the scene with OpenGL 3.3 core or ES 3.0: root
// canvases by sorting order, then each canvas's objects in hierarchy order
// (later on top). Images draw their sprite (or a plain colour), kept in
// aspect when asked, filled horizontally, vertically or radially; text draws
// with the TrueType font of the setting `ui.fontPath`. A scroll rect clips
// what is under it to its viewport. An element's transform turns (its
// rotation about the screen's axis) and scales what it and its children
// draw about its pivot, so spinners, pulses and pointers move; pointer hits
// keep to the unturned rectangles. Needs a current OpenGL context for its
// whole life.

#include "engine/render/internal/gl_util.h"
#include "engine/ui/font.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zs {

class Canvas;
class GameObject;
class Image;
class Sprite;
class Text;

class UiRenderer {
 public:
  // A font that cannot be loaded is logged; text is then not drawn.
  explicit UiRenderer(const std::string& fontPath);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;
  bool ok() const { return program_ != 0; }

  // Every visible canvas, into the bound framebuffer of that many pixels.
  void Draw(int width, int height);
  // A line of text straight on the screen (the frame-time overlay): top-left corner in pixels.
  void DrawLabel(std::string_view text, Vector2 topLeft, float pixelSize, Color color, Color background,
                 int width, int height);
  // A filled box with a centred line of text; pixels, (0, 0) at the bottom left.
  void DrawBox(const Rect& box, std::string_view text, float pixelSize, Color color, Color background, int width,
               int height);
  int drawCalls() const { return drawCalls_; }
  const Font& font() const { return font_; }

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  // Screen position = linear part × point + offset.
  struct Placement {
    float xx = 1, xy = 0, yx = 0, yy = 1, dx = 0, dy = 0;
    Vector2 Apply(float x, float y) const { return {xx * x + xy * y + dx, yx * x + yy * y + dy}; }
  };
  struct Batch {
    GLuint texture;
    Rect clip;
    std::size_t first, count;
  };

  void DrawObject(const GameObject& go, Rect clip);
  // Adds the element's own turn and scale to the placement.
  void Turn(const GameObject& go, const Rect& rect);
  void AddImage(const Image& image, const Rect& rect, const Rect& clip);
  void AddText(const Text& text, const Rect& rect, float scale, const Rect& clip);
  void AddQuad(const Rect& r, float u0, float v0, float u1, float v1, Color c, GLuint texture, const Rect& clip);
  void AddFan(const Image& image, const Rect& rect, Color c, GLuint texture, const Rect& clip);
  void Push(const Vertex& v, GLuint texture, const Rect& clip);
  void Flush(int width, int height);
  GLuint TextureOf(const Sprite& sprite);

  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  std::size_t vboCapacity_ = 0;
  GLuint white_ = 0, fontTexture_ = 0;
  Font font_;
  std::unordered_map<std::string, GLuint> fileTextures_;
  struct Owned {
    std::weak_ptr<const Texture2D> source;
    GLuint texture;
  };
  std::unordered_map<const Texture2D*, Owned> madeTextures_;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<const Canvas*> canvases_;
  std::vector<Font::Quad> quads_;
  int drawCalls_ = 0;
  Placement placement_;  // of the element being drawn
};

}  // namespace zs
