#pragma once
// The frame is drawn into a texture of the window's size and then copied to
// the window, so that a screen capture between frames reads the last frame
// drawn (a window's own back buffer is undefined after it is shown).

#include "engine/render/internal/gl_util.h"
#include "engine/asset/texture.h"

namespace zs {

class FrameTarget {
 public:
  FrameTarget() = default;
  ~FrameTarget();
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  // Resizes when needed and binds it for drawing.
  void Begin(int width, int height);
  // Copies the frame to the window's framebuffer (0).
  void Present();
  // The last frame drawn, rows bottom-up; empty before the first.
  Texture2D Read() const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace zs
