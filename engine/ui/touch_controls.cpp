/*
 * Turns pointer events into named axes and buttons through Controls. The stick keeps a raw and a
 * smoothed value and sends changes to either; the look area gathers drag until LateUpdate zeroes
 * it; the button counts fingers. Each component returns its input to rest when disabled, so
 * nothing stays held.
 */
#include "engine/ui/touch_controls.h"

#include "engine/core/time.h"
#include "engine/run/controls.h"
#include "engine/ui/graphic.h"

namespace zs {

ZS_REGISTER_COMPONENT(TouchStick)
ZS_REGISTER_COMPONENT(TouchLookArea)
ZS_REGISTER_COMPONENT(TouchButton)

// ---- TouchStick ----

void TouchStick::Follow(Vector2 screenPosition) {
  float scale = 1;
  Rect r = RectTransform::ScreenRectOf(gameObject(), &scale);
  // The floor of one pixel avoids dividing by zero. With radius 80 and scale 2, a finger 80 pixels
  // right of the centre gives 0.5 and puts the knob at 40 units.
  float reach = std::max(radius * scale, 1.0f);
  raw_ = Vec::ClampMagnitude((screenPosition - r.center()) / reach, 1.0f);
  if (RectTransform* knob = handle.get()) knob->anchoredPosition = raw_ * radius;
  Publish();
}

void TouchStick::Publish() {
  // A stick at rest makes no calls, so it does not keep overwriting the axis.
  if (raw_.x != published_.x || smoothed_.x != publishedSmooth_.x) Controls::SetAxis(axisX, raw_.x, smoothed_.x);
  if (raw_.y != published_.y || smoothed_.y != publishedSmooth_.y) Controls::SetAxis(axisY, raw_.y, smoothed_.y);
  published_ = raw_;
  publishedSmooth_ = smoothed_;
}

void TouchStick::Update() {
  // Unscaled time keeps the smoothing independent of the game's time scale.
  smoothed_ = Vec::MoveTowards(smoothed_, raw_, smoothing * Time::unscaledDeltaTime());
  Publish();
}

void TouchStick::OnDisable() {
  // Forgetting the finger makes later drags from it be ignored until a new press.
  finger_ = -1000;
  raw_ = smoothed_ = {0, 0};
  if (RectTransform* knob = handle.get()) knob->anchoredPosition = {0, 0};
  Publish();
}

void TouchStick::OnPointerDown(const PointerEventData& e) {
  finger_ = e.pointerId;
  Follow(e.position);
}

void TouchStick::OnDrag(const PointerEventData& e) {
  if (e.pointerId == finger_) Follow(e.position);
}

void TouchStick::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId != finger_) return;
  finger_ = -1000;
  raw_ = {0, 0};
  if (RectTransform* knob = handle.get()) knob->anchoredPosition = {0, 0};
  Publish();
}

// ---- TouchLookArea ----

void TouchLookArea::OnDrag(const PointerEventData& e) {
  // Several drags may arrive before one frame, so the running sum is sent: 10 and then 5 pixels at
  // 0.1 give 1.5.
  pending_ += e.delta * sensitivity;
  Controls::SetAxis(axisX, pending_.x);
  Controls::SetAxis(axisY, pending_.y);
}

void TouchLookArea::LateUpdate() {
  if (pending_.x == 0 && pending_.y == 0) return;
  pending_ = {0, 0};
  Controls::SetAxis(axisX, 0);
  Controls::SetAxis(axisY, 0);
}

void TouchLookArea::OnDisable() { LateUpdate(); }

// ---- TouchButton ----

void TouchButton::SetTint(bool pressed) {
  if (Graphic* g = GetComponent<Graphic>()) g->set_tint(pressed ? pressedColor : Color::white());
}

void TouchButton::OnPointerDown(const PointerEventData&) {
  if (fingers_++ == 0) {
    Controls::Hold(button);
    SetTint(true);
  }
}

void TouchButton::OnPointerUp(const PointerEventData&) {
  // An up after OnDisable cleared the count is ignored, and lifting one of two fingers keeps the
  // button held.
  if (fingers_ == 0 || --fingers_ > 0) return;
  Controls::Release(button);
  SetTint(false);
}

void TouchButton::OnDisable() {
  if (fingers_ == 0) return;
  fingers_ = 0;
  Controls::Release(button);
  SetTint(false);
}

}  // namespace zs
