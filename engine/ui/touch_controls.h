#pragma once
// The touch-controls package: on-screen sticks, a look-drag area and
// buttons, placed in a canvas like any user-interface element (each needs a
// graphic that takes pointer hits, such as an Image). They answer through
// the named inputs (run/controls.h), beside the desktop bindings and the
// console, so game code asks only for names:
//   TouchStick      axes `axisX`, `axisY` (−1…1): raw follows the finger at
//                   once, the smoothed value moves toward it at `smoothing` per second
//   TouchLookArea   axes `axisX`, `axisY`: the drag of the last frame × `sensitivity` (per pixel), like a mouse
//   TouchButton     button `button`: held while a finger is on it
// Pointer events arrive between frames, so a touch is seen at the next frame.

#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"

#include <string>

namespace zs {

class TouchStick final : public Component, public PointerHandler, public DragHandler {
  ZS_COMPONENT(TouchStick)

  // ---- Fields ----
  std::string axisX = "Joystick Move X";
  std::string axisY = "Joystick Move Y";
  float radius = 80;     // canvas units of full deflection
  float smoothing = 8;   // units per second the smoothed value moves
  Ref<RectTransform> handle;  // the knob, moved with the finger (optional)

  // ---- Lifecycle ----
  void Update() override;
  void OnDisable() override;

  // ---- Pointer events ----
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

  Vector2 value() const { return raw_; }

  BOOST_DESCRIBE_CLASS(TouchStick, (), (axisX, axisY, radius, smoothing, handle), (), ())

 private:
  void Follow(Vector2 screenPosition);
  void Publish();
  int finger_ = -1000;  // none
  Vector2 raw_{0, 0};
  Vector2 smoothed_{0, 0};
  Vector2 published_{0, 0}, publishedSmooth_{0, 0};
};

class TouchLookArea final : public Component, public DragHandler {
  ZS_COMPONENT(TouchLookArea)

  std::string axisX = "Mouse X";
  std::string axisY = "Mouse Y";
  float sensitivity = 0.1f;  // axis units per pixel dragged

  void LateUpdate() override;  // the frame has read this frame's drag: back to 0
  void OnDisable() override;
  void OnDrag(const PointerEventData& e) override;

  BOOST_DESCRIBE_CLASS(TouchLookArea, (), (axisX, axisY, sensitivity), (), ())

 private:
  Vector2 pending_{0, 0};
};

class TouchButton final : public Component, public PointerHandler {
  ZS_COMPONENT(TouchButton)

  std::string button = "Fire";
  Color pressedColor{0.75f, 0.75f, 0.75f, 1};  // tint of the graphic while held

  void OnDisable() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  bool held() const { return fingers_ > 0; }

  BOOST_DESCRIBE_CLASS(TouchButton, (), (button, pressedColor), (), ())

 private:
  void SetTint(bool pressed);
  int fingers_ = 0;
};

}  // namespace zs
