#include "engine/ui/button.h"

namespace zs {

ZS_REGISTER_COMPONENT(Button)

void Button::Reflect(TypeInfo& t) { AddProperty<&Button::interactable, &Button::set_interactable>(t, "interactable"); }

void Button::set_interactable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  if (!value) pressed_ = false;
  ApplyTint();
}

void Button::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Button::OnEnable() { ApplyTint(); }

void Button::OnDisable() {
  hovered_ = pressed_ = false;
  if (Graphic* g = targetGraphic.get(); g && transition == Transition::ColorTint) g->set_tint(Color::white());
}

void Button::OnPointerEnter(const PointerEventData&) {
  hovered_ = true;
  ApplyTint();
}

void Button::OnPointerExit(const PointerEventData&) {
  hovered_ = false;
  ApplyTint();
}

void Button::OnPointerDown(const PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
  pressed_ = false;
  ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

void Button::ApplyTint() {
  Graphic* g = targetGraphic.get();
  if (!g || transition != Transition::ColorTint || !isActiveAndEnabled()) return;
  Color c = !interactable_ ? colors.disabledColor
            : pressed_     ? colors.pressedColor
            : hovered_     ? colors.highlightedColor
                           : colors.normalColor;
  float m = colors.colorMultiplier;
  g->set_tint({c.r * m, c.g * m, c.b * m, c.a * m});
}

}  // namespace zs
