#include "engine/ui/canvas.h"

#include "engine/render/screen.h"

#include <algorithm>
#include <cmath>

namespace zs {

ZS_REGISTER_COMPONENT(Canvas)

float Canvas::scaleFactor() const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // Blends the width and height ratios logarithmically, so that 2× wider and 2× shorter meet at 1.
  float byWidth = std::log2(static_cast<float>(Screen::safeWidth()) / referenceResolution.x);
  float byHeight = std::log2(static_cast<float>(Screen::safeHeight()) / referenceResolution.y);
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(byWidth + (byHeight - byWidth) * match);
}

}  // namespace zs
