#include "game/flow/menu_looks.h"

#include "engine/core/time.h"

#include <cmath>

namespace game {

ZS_REGISTER_COMPONENT(DailyBonusTiles)
ZS_REGISTER_COMPONENT(LevelButtonLook)

void DailyBonusTiles::LateUpdate() {
  const DailyBonus* b = bonus.get();
  if (!b || b->currentBonus == shown_) return;
  shown_ = b->currentBonus;
  for (std::size_t i = 0; i < states.size(); ++i) {
    int day = static_cast<int>(i);
    if (zs::Text* state = states[i].get()) {
      state->text = day < shown_ ? "CLAIMED" : day == shown_ ? "TODAY" : "";
      state->color = day < shown_ ? kClaimedColor : kTodayColor;
    }
    if (i < icons.size())
      if (zs::Image* icon = icons[i].get()) icon->color.a = day < shown_ ? kClaimedIconAlpha : 1;
  }
}

void LevelButtonLook::Awake() {
  button_ = GetComponent<zs::Button>();
  rect_ = GetComponent<zs::RectTransform>();
  if (rect_) home_ = rect_->anchoredPosition;
}

void LevelButtonLook::OnDisable() { StopShake(); }

void LevelButtonLook::OnPointerClick(const zs::PointerEventData&) {
  if (button_ && !button_->interactable()) Shake();
}

void LevelButtonLook::StopShake() {
  shakeLeft_ = 0;
  if (rect_) rect_->anchoredPosition = home_;
  if (zs::GameObject* sign = lockSign.get()) sign->transform().set_localScale({1, 1, 1});
}

void LevelButtonLook::LateUpdate() {
  int locked = button_ && !button_->interactable() ? 1 : 0;
  if (locked != locked_) {
    locked_ = locked;
    if (zs::GameObject* sign = lockSign.get()) sign->SetActive(locked == 1);
    if (zs::Text* text = label.get()) text->color.a = locked ? kLockedLabelAlpha : 1;
    if (!locked) StopShake();
  }
  if (shakeLeft_ <= 0) return;
  shakeLeft_ -= zs::Time::unscaledDeltaTime();
  if (shakeLeft_ <= 0) {
    StopShake();
    return;
  }
  // A side-to-side shake that dies away, and the lock swelling with it.
  float fade = shakeLeft_ / kShakeSeconds;
  float phase = (kShakeSeconds - shakeLeft_) * kShakesPerSecond * 2 * zs::Mathf::kPI;
  if (rect_) rect_->anchoredPosition = home_ + zs::Vector2(std::sin(phase) * kShakeUnits * fade, 0);
  float swell = 1 + 0.35f * fade;
  if (zs::GameObject* sign = lockSign.get()) sign->transform().set_localScale({swell, swell, 1});
}

}  // namespace game
