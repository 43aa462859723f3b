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

  BOOST_DESCRIBE_CLASS(WeaponBehavior, (), (ammo, bulletsPerClip), (), ())
};

}  // namespace game
