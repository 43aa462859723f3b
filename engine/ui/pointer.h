#pragma once
// Pointer events (mouse, touch) that components receive by implementing
// these interfaces beside Component. Positions are screen pixels with (0, 0)
// at the bottom left. The user interface sends them (see ui.h): a press goes
// to the nearest object under the pointer, or above it, with a PointerHandler;
// a drag to the nearest with a DragHandler.

#include "engine/core/math.h"

namespace zs {

struct PointerEventData {
  int pointerId = 0;
  Vector2 position{0, 0};
  Vector2 pressPosition{0, 0};
  Vector2 delta{0, 0};  // since the last event of this pointer
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerEnter(const PointerEventData&) {}
  virtual void OnPointerExit(const PointerEventData&) {}
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  // Released over the object it was pressed on, without a drag in between.
  virtual void OnPointerClick(const PointerEventData&) {}
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace zs
