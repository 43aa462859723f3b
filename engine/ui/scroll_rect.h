#pragma once
// A scrolling view: `content` moves inside `viewport` (the scroll rect's own
// rectangle when none is set), by dragging or by normalised position:
// 0 is the bottom (left) end, 1 the top (right) end of the content.

#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"

namespace zs {

class ScrollRect final : public Component, public DragHandler {
  ZS_COMPONENT(ScrollRect)

  // ---- Fields ----
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = false;
  bool vertical = true;

  // ---- Position, each 0 to 1 ----
  float horizontalNormalizedPosition() const { return Position(0); }
  void set_horizontalNormalizedPosition(float value) { SetPosition(0, value); }
  float verticalNormalizedPosition() const { return Position(1); }
  void set_verticalNormalizedPosition(float value) { SetPosition(1, value); }
  Vector2 normalizedPosition() const { return {Position(0), Position(1)}; }
  void set_normalizedPosition(Vector2 value);

  // ---- Dragging moves the content along the enabled axes, kept inside the viewport ----
  void OnDrag(const PointerEventData& e) override;

  static void Reflect(TypeInfo& t);
  BOOST_DESCRIBE_CLASS(ScrollRect, (), (content, viewport, horizontal, vertical), (), ())

 private:
  float Position(int axis) const;
  void SetPosition(int axis, float value);
  Rect ViewRect() const;
};

}  // namespace zs
