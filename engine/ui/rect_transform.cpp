/*
 * Resolves an element's pixel rectangle by recursion: the parent's rectangle and scale come first,
 * then the element is placed inside them. The climb ends at the outermost canvas or a parentless
 * object, which takes the screen's safe area. Nothing is cached, so each call reads the current
 * fields.
 */
#include "engine/ui/rect_transform.h"

#include "engine/render/screen.h"
#include "engine/ui/canvas.h"

namespace zs {

ZS_REGISTER_COMPONENT(RectTransform)

Rect RectTransform::ScreenRect(float* scale) const { return ScreenRectOf(gameObject(), scale); }

Rect RectTransform::ScreenRectOf(const GameObject& go, float* scale) {
  const Transform* parent = go.transform().parent();
  const Canvas* canvas = go.GetComponent<Canvas>();
  bool underCanvas = parent && parent->gameObject().GetComponentInParent<Canvas>(true);
  if (!parent || (canvas && !underCanvas)) {
    // A root canvas (or anything outside one) covers what the screen's insets leave free.
    if (scale) *scale = canvas ? canvas->scaleFactor() : 1;
    Screen::Insets i = Screen::safeAreaInsets();
    return {static_cast<float>(i.left), static_cast<float>(i.bottom), static_cast<float>(Screen::safeWidth()),
            static_cast<float>(Screen::safeHeight())};
  }
  float s = 1;
  Rect p = ScreenRectOf(parent->gameObject(), &s);
  if (scale) *scale = s;
  const RectTransform* rt = go.GetComponent<RectTransform>();
  if (!rt) return p;
  // With a parent 1000 pixels wide at x 0, default fields and scale 2, both anchors fall at 500,
  // the size is 200 and the left edge 400.
  Vector2 lo = p.min() + rt->anchorMin * Vector2(p.width, p.height);
  Vector2 hi = p.min() + rt->anchorMax * Vector2(p.width, p.height);
  Vector2 size = hi - lo + rt->sizeDelta * s;
  Vector2 pivotAt = lo + (hi - lo) * rt->pivot + rt->anchoredPosition * s;
  Vector2 min = pivotAt - size * rt->pivot;
  return {min.x, min.y, size.x, size.y};
}

}  // namespace zs
