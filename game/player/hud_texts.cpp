/*
 * Draws the player's health, hunger, thirst and ammo as text, and runs the coloured pain flash.
 * Each text compares its value with the one it last drew and rebuilds the label only on a
 * difference. PainFade works apart from them, as a routine that sets an image's opacity frame by
 * frame.
 */
#include "game/player/hud_texts.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/time.h"

namespace game {

ZS_REGISTER_COMPONENT(HealthText)
ZS_REGISTER_COMPONENT(HungerText)
ZS_REGISTER_COMPONENT(ThirstText)
ZS_REGISTER_COMPONENT(AmmoText)
ZS_REGISTER_COMPONENT(PainFade)

namespace {

// Whole numbers without a decimal point, others as the shortest decimal.
std::string Number(float value) {
  // The bound keeps the cast to long long in range; NaN fails the first test and is formatted as a
  // float.
  if (value == std::floor(value) && std::fabs(value) < 1e9f) return fmt::format("{}", static_cast<long long>(value));
  return fmt::format("{}", value);
}

void Show(const zs::Component& self, std::string text, zs::Color color) {
  if (zs::Text* label = self.GetComponent<zs::Text>()) {
    label->text = std::move(text);
    label->color = color;
  }
}

}  // namespace

void HealthText::Update() {
  if (healthGui == oldHealthGui) return;
  oldHealthGui = healthGui;
  if (healthGui >= 0 || showNegativeHP) {
    Show(*this, Number(healthGui), textColor);
    if (zs::GameObject* bar = zs::GameObject::Find("health_slider"))
      if (auto* image = bar->GetComponent<zs::Image>()) image->set_fillAmount(healthGui / 100.0f);
  } else {
    Show(*this, "0", textColor);
  }
}

void HungerText::Update() {
  if (hungerGui == oldHungerGui) return;
  oldHungerGui = hungerGui;
  Show(*this, "Hunger : " + Number(hungerGui), textColor);
}

void ThirstText::Update() {
  if (thirstGui == oldThirstGui) return;
  oldThirstGui = thirstGui;
  Show(*this, "Thirst : " + Number(thirstGui), textColor);
}

// Forgets the drawn counts, so the first Update after enabling redraws even when they are
// unchanged.
void AmmoText::OnEnable() { oldAmmo = oldAmmo2 = -512; }

void AmmoText::Update() {
  if (ammoGui == oldAmmo && ammoGui2 == oldAmmo2) return;
  oldAmmo = ammoGui;
  oldAmmo2 = ammoGui2;
  char line[64];
  // The longest line is 7 + 11 + 3 + 11 = 32 characters, so 64 suffice. No terminator is written;
  // the returned end gives the length.
  auto end = showMags ? fmt::format_to_n(line, sizeof line, "Ammo : {} / {}", ammoGui, ammoGui2).out
                      : fmt::format_to_n(line, sizeof line, "Ammo : {}", ammoGui2).out;
  // Into the text's own buffer: a string of fire allocates nothing.
  if (zs::Text* label = GetComponent<zs::Text>()) {
    label->text.assign(line, end);
    label->color = textColor;
  }
}

void PainFade::Start() { painImageComponent = GetComponent<zs::Image>(); }

zs::Routine PainFade::FadeIn(zs::Color color, float fadeLength) {
  zs::Image* image = painImageComponent ? painImageComponent.get() : GetComponent<zs::Image>();
  if (!image || fadeLength <= 0) co_return;
  painImageComponent = image;
  float target = zs::Mathf::Clamp01(color.a);
  color.a = 0;
  image->color = color;
  // With a fadeLength of 1 the image is clear after about 0.87 s, and the loop keeps writing 0
  // until about 2.6 s.
  for (float time = 0; time < 3 * fadeLength;) {
    time += 1.15f * zs::Time::deltaTime();
    // The first pass already replaces the zero opacity set above, so the flash begins close to
    // target.
    if (zs::Image* live = painImageComponent.get()) live->color.a = target * zs::Mathf::Clamp01(1 - time / fadeLength);
    co_await zs::NextFrame{};
  }
}

}  // namespace game
