/*
 * Allocates the pixels zeroed, then sets the fourth byte of each, alpha, to 255.
 */
#include "engine/asset/texture.h"

namespace zs {

Texture2D::Texture2D(int w, int h)
    : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
}

}  // namespace zs
