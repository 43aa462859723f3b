#pragma once
// A picture in memory: RGBA, 8 bits a channel, rows from the bottom up as
// the screen's pixels are read.

#include <cstdint>
#include <vector>

namespace zs {

struct Texture2D {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width × height × 4 bytes

  Texture2D() = default;
  // Opaque black.
  Texture2D(int w, int h);
  std::uint8_t* at(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
  const std::uint8_t* at(int x, int y) const {
    return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
};

}  // namespace zs
