/*
 * Converts between the content's pixel rectangle and a 0 to 1 scroll position, and moves the
 * content by changing its anchoredPosition. No scroll position is stored: reads derive it from the
 * current rectangles, and a drag moves the content first, then measures where it landed.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>

namespace zs {

ZS_REGISTER_COMPONENT(ScrollRect)

void ScrollRect::Reflect(TypeInfo& t) {
  AddProperty<&ScrollRect::normalizedPosition, &ScrollRect::set_normalizedPosition>(t, "normalizedPosition");
  AddProperty<&ScrollRect::horizontalNormalizedPosition, &ScrollRect::set_horizontalNormalizedPosition>(
      t, "horizontalNormalizedPosition");
  AddProperty<&ScrollRect::verticalNormalizedPosition, &ScrollRect::set_verticalNormalizedPosition>(
      t, "verticalNormalizedPosition");
}

Rect ScrollRect::ViewRect() const {
  const RectTransform* view = viewport.get();
  return view ? view->ScreenRect() : RectTransform::ScreenRectOf(gameObject());
}

// How far the content's lower (left) edge sits below the view's, as a share of what does not fit.
float ScrollRect::Position(int axis) const {
  const RectTransform* c = content.get();
  if (!c) return 0;
  Rect view = ViewRect(), box = c->ScreenRect();
  float hidden = (axis == 0 ? box.width - view.width : box.height - view.height);
  float offset = view.min()[axis] - box.min()[axis];
  // Content that fits has nothing to divide by, so it reports an end: 1 when it sits above (right
  // of) the view's lower edge, otherwise 0.
  if (hidden <= 0) return offset < 0 ? 1 : 0;
  return offset / hidden;
}

void ScrollRect::SetPosition(int axis, float value) {
  RectTransform* c = content.get();
  if (!c) return;
  float scale = 1;
  Rect view = ViewRect(), box = c->ScreenRect(&scale);
  float hidden = std::max(0.0f, axis == 0 ? box.width - view.width : box.height - view.height);
  // For a view 400 high at 0 and content 1000 high, 600 is hidden; value 1 puts the content's
  // bottom at -600 and its top at 400, level with the view's top.
  float wantedMin = view.min()[axis] - std::clamp(value, 0.0f, 1.0f) * hidden;
  // The gap is in pixels, anchoredPosition in canvas units, hence the division.
  c->anchoredPosition[axis] += (wantedMin - box.min()[axis]) / scale;
}

void ScrollRect::set_normalizedPosition(Vector2 value) {
  SetPosition(0, value.x);
  SetPosition(1, value.y);
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  RectTransform* c = content.get();
  if (!c) return;
  float scale = 1;
  c->ScreenRect(&scale);
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    // Dragging up shows what lies below: the content follows the pointer.
    c->anchoredPosition[axis] += e.delta[axis] / scale;
    float after = Position(axis);
    if (after < 0 || after > 1) SetPosition(axis, std::clamp(after, 0.0f, 1.0f));
  }
}

}  // namespace zs
