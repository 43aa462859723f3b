/*
 * Holds the shared options and limits the draw-distance factor: 0.01 on 1000 gives 50.
 */
#include "engine/render/graphics_options.h"

#include <algorithm>

namespace zs {

GraphicsOptions& GraphicsOptions::Current() {
  static GraphicsOptions options;
  return options;
}

float GraphicsOptions::FarPlane(float cameraFar) const { return cameraFar * std::clamp(drawDistance, 0.05f, 1.0f); }

}  // namespace zs
