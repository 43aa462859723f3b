#pragma once
// A button: its click list runs when it is clicked while interactable. With
// the colour-tint transition it tints its target graphic by state.

#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"

namespace zs {

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;  // seconds; headless the tint changes at once
};
BOOST_DESCRIBE_STRUCT(ColorBlock, (), (normalColor, highlightedColor, pressedColor, disabledColor, colorMultiplier,
                                       fadeDuration))

enum class Transition { None, ColorTint };
BOOST_DESCRIBE_ENUM(Transition, None, ColorTint)

class Button final : public Component, public PointerHandler {
  ZS_COMPONENT(Button)

  // ---- Fields ----
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // when none is set, the graphic on the same object
  Event onClick;

  bool interactable() const { return interactable_; }
  void set_interactable(bool value);
  // Interactable, enabled and on an active object.
  bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }

  // ---- Lifecycle ----
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // ---- Pointer events ----
  void OnPointerEnter(const PointerEventData&) override;
  void OnPointerExit(const PointerEventData&) override;
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void OnPointerClick(const PointerEventData&) override;

  static void Reflect(TypeInfo& t);
  BOOST_DESCRIBE_CLASS(Button, (), (transition, colors, targetGraphic, onClick), (), ())

 private:
  void ApplyTint();

  bool interactable_ = true;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace zs
