#pragma once
// The player's HUD numbers: each text holds a value that the player rig
// writes, and shows it only when it changes.

#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"

namespace game {

// Health, and the fill of the bar named "health_slider" (health ÷ 100).
class HealthText : public zs::Behaviour {
  ZS_COMPONENT(HealthText)

  // ---- Fields ----
  float healthGui = 100;
  float oldHealthGui = -512;
  zs::Color textColor = zs::Color::white();
  bool showNegativeHP = false;

  void Update() override;

  BOOST_DESCRIBE_CLASS(HealthText, (), (healthGui, oldHealthGui, textColor, showNegativeHP), (), ())
};

// "Hunger : " and the hunger points; ThirstText is its twin.
class HungerText : public zs::Behaviour {
  ZS_COMPONENT(HungerText)
  float hungerGui = 0;
  float oldHungerGui = -512;
  zs::Color textColor = zs::Color::white();
  void Update() override;
  BOOST_DESCRIBE_CLASS(HungerText, (), (hungerGui, oldHungerGui, textColor), (), ())
};

class ThirstText : public zs::Behaviour {
  ZS_COMPONENT(ThirstText)
  float thirstGui = 0;
  float oldThirstGui = -512;
  zs::Color textColor = zs::Color::white();
  void Update() override;
  BOOST_DESCRIBE_CLASS(ThirstText, (), (thirstGui, oldThirstGui, textColor), (), ())
};

// "Ammo : " magazine " / " reserve (or the reserve alone without magazines).
class AmmoText : public zs::Behaviour {
  ZS_COMPONENT(AmmoText)
  int ammoGui = 0;   // magazine
  int ammoGui2 = 0;  // reserve
  bool showMags = true;
  int oldAmmo = -512, oldAmmo2 = -512;
  zs::Color textColor = zs::Color::white();
  void OnEnable() override;
  void Update() override;
  BOOST_DESCRIBE_CLASS(AmmoText, (), (ammoGui, ammoGui2, showMags, oldAmmo, oldAmmo2, textColor), (), ())
};

// The pain overlay: a flash of colour that fades out.
class PainFade : public zs::Behaviour {
  ZS_COMPONENT(PainFade)
  zs::Ref<zs::Image> painImageComponent;  // the overlay image, taken when it starts
  void Start() override;
  // Starts at `color` with opacity 0 and fades over `fadeLength` seconds (below).
  zs::Routine FadeIn(zs::Color color, float fadeLength);
  BOOST_DESCRIBE_CLASS(PainFade, (), (painImageComponent, FadeIn), (), ())
};

}  // namespace game
