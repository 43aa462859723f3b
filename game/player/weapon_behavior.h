#pragma once
// A gun's firing component. For now it holds only the ammunition counts that
// the level hands it when a level starts; firing and reloading come later.

#include "engine/run/scheduler.h"

namespace game {

class WeaponBehavior : public zs::Behaviour {
  ZS_COMPONENT(WeaponBehavior)

  // ---- Fields ----
  int ammo = 150;           // reserve rounds outside the magazine
  int bulletsPerClip = 30;  // magazine size, rounds
  float shootStartTime = -16.0f;  // game time of the last shot, seconds
  bool silentShots = false;       // zombies do not hear the shots
  float meleeSwingDelay = 0.0f;   // 0 for guns; a melee weapon's swing delay, seconds
  bool meleeActive = false;       // a melee swing is under way

  BOOST_DESCRIBE_CLASS(WeaponBehavior, (), (ammo, bulletsPerClip, shootStartTime, silentShots, meleeSwingDelay, meleeActive),
                       (), ())
};

}  // namespace game
