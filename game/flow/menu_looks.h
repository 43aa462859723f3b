#pragma once
// How the menus show state that their controllers keep: the daily bonus's
// tiles say which days are claimed and which is today, and a level button
// shows its lock while locked and shakes when a locked level is tapped; the
// town behind the menu has lamps that flicker. They only look; what a press
// does stays with the controllers.

#include "engine/render/light.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/daily_bonus.h"

#include <vector>

namespace game {

class DailyBonusTiles : public zs::Behaviour {
  ZS_COMPONENT(DailyBonusTiles)

  // ---- Fields ----
  zs::Ref<DailyBonus> bonus;
  std::vector<zs::Ref<zs::Text>> states;  // per day: "CLAIMED", "TODAY" or nothing
  std::vector<zs::Ref<zs::Image>> icons;  // per day: faded once claimed

  static constexpr zs::Color kClaimedColor{0.45f, 0.85f, 0.5f, 1};
  static constexpr zs::Color kTodayColor{0.95f, 0.75f, 0.2f, 1};
  static constexpr float kClaimedIconAlpha = 0.35f;

  // ---- Lifecycle ----
  void OnEnable() override { shown_ = -1; }
  void LateUpdate() override;

  BOOST_DESCRIBE_CLASS(DailyBonusTiles, (), (bonus, states, icons), (), ())

 private:
  int shown_ = -1;  // the offer the tiles show
};

class LevelButtonLook : public zs::Behaviour, public zs::PointerHandler {
  ZS_COMPONENT(LevelButtonLook)

  // ---- Fields ----
  zs::Ref<zs::GameObject> lockSign;  // shown while the button is not interactable
  zs::Ref<zs::Text> label;           // dimmed while locked

  static constexpr float kShakeSeconds = 0.45f;
  static constexpr float kShakeUnits = 12;  // canvas units either way
  static constexpr float kShakesPerSecond = 11;
  static constexpr float kLockedLabelAlpha = 0.45f;

  // ---- Lifecycle ----
  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;

  // ---- Pointer events ----
  // A tap on the button while it is locked shakes it.
  void OnPointerClick(const zs::PointerEventData&) override;

  // ---- Operations ----
  void Shake() { shakeLeft_ = kShakeSeconds; }
  bool shaking() const { return shakeLeft_ > 0; }

  BOOST_DESCRIBE_CLASS(LevelButtonLook, (), (lockSign, label, Shake), (), ())

 private:
  void StopShake();

  zs::Button* button_ = nullptr;
  zs::RectTransform* rect_ = nullptr;
  zs::Vector2 home_{0, 0};
  float shakeLeft_ = 0;  // seconds, real time
  int locked_ = -1;      // what the look shows: 1 locked, 0 open, -1 not yet set
};

// Every point and spot light under the object flickers like a failing street
// lamp: a slow waver and now and then a short drop-out, each lamp on its own
// pattern. Worked out from the clock alone, so that it draws no random numbers.
class LightFlicker : public zs::Behaviour {
  ZS_COMPONENT(LightFlicker)

  static constexpr float kWaver = 0.18f;           // share of the light the slow waver takes
  static constexpr float kDropOutChance = 0.035f;  // per lamp and tenth of a second
  static constexpr float kDropOutLevel = 0.12f;    // share of the light left in a drop-out

  // ---- Lifecycle ----
  void Start() override;
  void Update() override;

  BOOST_DESCRIBE_CLASS(LightFlicker, (), (), (), ())

 private:
  struct Lamp {
    zs::Ref<zs::Light> light;
    float intensity;  // as the scene set it
  };
  std::vector<Lamp> lamps_;
};

}  // namespace game
