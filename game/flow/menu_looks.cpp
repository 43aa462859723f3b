/*
 * Draws menu state each frame from what other components hold, without changing that state.
 * DailyBonusTiles and LevelButtonLook remember the last state they drew and redraw on a
 * difference, with -1 forcing the first draw. LevelButtonLook also runs a shake on a countdown
 * that a tap starts and LateUpdate uses up. LightFlicker records each lamp's intensity once in
 * Start, and Update scales from that record.
 */
#include "game/flow/menu_looks.h"

#include "engine/core/time.h"

#include <cmath>
#include <cstdint>

namespace game {

ZS_REGISTER_COMPONENT(DailyBonusTiles)
ZS_REGISTER_COMPONENT(LevelButtonLook)
ZS_REGISTER_COMPONENT(LightFlicker)

namespace {
// A number in [0, 1) that looks random for each pair of whole numbers.
float Noise(std::uint32_t a, std::uint32_t b) {
  // Unsigned arithmetic wraps by definition, so the same pair gives the same result each time. The
  // low 24 bits fit a float exactly, and the largest quotient, 16777215 / 16777216, stays below 1.
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}
}  // namespace

void DailyBonusTiles::LateUpdate() {
  const DailyBonus* b = bonus.get();
  // Text and colours are touched only when the offer changes; OnEnable resets shown_ so that a
  // reopened panel is drawn again.
  if (!b || b->currentBonus == shown_) return;
  shown_ = b->currentBonus;
  // With currentBonus 2, tiles 0 and 1 read CLAIMED, tile 2 reads TODAY and later ones are blank.
  // The icon list may be shorter than the text list.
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
  // The resting place is read once, before any shake; each shake offsets from it, so repeated taps
  // cannot make the button drift.
  if (rect_) home_ = rect_->anchoredPosition;
}

// LateUpdate stops while disabled, so a shake cut short would otherwise leave the button off its
// place and the lock enlarged.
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
  // Unscaled time lets the shake finish even with the time scale at 0.
  shakeLeft_ -= zs::Time::unscaledDeltaTime();
  if (shakeLeft_ <= 0) {
    StopShake();
    return;
  }
  // A side-to-side shake that dies away, and the lock swelling with it.
  float fade = shakeLeft_ / kShakeSeconds;
  // Phase grows from 0 as the time left shrinks, so the swing starts at the resting place. With
  // 0.225 s left, fade is 0.5: the swing reaches at most 6 units and the lock is 1.175 times its
  // size.
  float phase = (kShakeSeconds - shakeLeft_) * kShakesPerSecond * 2 * zs::Mathf::kPI;
  if (rect_) rect_->anchoredPosition = home_ + zs::Vector2(std::sin(phase) * kShakeUnits * fade, 0);
  float swell = 1 + 0.35f * fade;
  if (zs::GameObject* sign = lockSign.get()) sign->transform().set_localScale({swell, swell, 1});
}


void LightFlicker::Start() {
  std::vector<zs::Light*> lights;
  gameObject().GetComponentsInChildren<zs::Light>(lights);
  for (zs::Light* l : lights)
    if (l->GetLightType() == zs::LightType::Point || l->GetLightType() == zs::LightType::Spot)
      lamps_.push_back({l, l->intensity});
}

void LightFlicker::Update() {
  float t = zs::Time::unscaledTime();
  // The drop-out is drawn per tenth of a second, so it holds across frames: times from 3.4 up to
  // 3.5 all give 34.
  auto tenth = static_cast<std::uint32_t>(t * 10);
  for (std::size_t i = 0; i < lamps_.size(); ++i) {
    zs::Light* light = lamps_[i].light.get();
    // A lamp that is gone is skipped but keeps its slot, so the other lamps keep their index and
    // pattern.
    if (!light) continue;
    auto lamp = static_cast<std::uint32_t>(i);
    float speed = 5.3f + 1.1f * static_cast<float>(i % 5), phase = 1.7f * static_cast<float>(i);
    // The sine is mapped to 0..1 first, so the factor runs between 0.82 and 1 and never brightens
    // a lamp beyond its recorded intensity.
    float waver = 1 - kWaver * (0.5f + 0.5f * std::sin(t * speed + phase));
    bool out = Noise(tenth, lamp) < kDropOutChance;
    light->intensity = lamps_[i].intensity * (out ? kDropOutLevel : waver);
  }
}

}  // namespace game
