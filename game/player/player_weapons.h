#pragma once
// The player's weapon slots on the weapon holder: which gun is in hand.

#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace game {

class FPSPlayer;
class WeaponBehavior;

class PlayerWeapons : public zs::Behaviour {
  ZS_COMPONENT(PlayerWeapons)

  // ---- Fields ----
  int currentWeapon = 0;  // index of the active slot
  zs::Ref<FPSPlayer> FPSPlayerComponent;
  zs::Ref<WeaponBehavior> CurrentWeaponBehaviorComponent;  // the active weapon

  BOOST_DESCRIBE_CLASS(PlayerWeapons, (), (currentWeapon, FPSPlayerComponent, CurrentWeaponBehaviorComponent), (), ())
};

}  // namespace game
