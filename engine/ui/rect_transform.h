#pragma once
// The layout of a user-interface element inside its parent's rectangle, in
// canvas units: anchors (0..1 of the parent) pin it, the pivot is the point
// that anchoredPosition places, and sizeDelta adds to the anchors' span.
// Screen rectangles are in pixels with (0, 0) at the bottom left. An object
// without a RectTransform under a canvas covers its parent's rectangle.

#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

namespace zs {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform final : public Component {
  ZS_COMPONENT(RectTransform)

  // ---- Fields ----
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};
  Vector2 anchoredPosition{0, 0};

  // Where the element is on the screen; `scale` receives the canvas's pixels per unit.
  Rect ScreenRect(float* scale = nullptr) const;
  static Rect ScreenRectOf(const GameObject& go, float* scale = nullptr);

  BOOST_DESCRIBE_CLASS(RectTransform, (), (anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition), (), ())
};

}  // namespace zs
