#pragma once
// The main camera's control of the player rig. Other code finds the rig
// through it: the player object and the weapon holder.

#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace game {

class CameraControl : public zs::Behaviour {
  ZS_COMPONENT(CameraControl)

  // ---- Fields ----
  zs::Ref<zs::GameObject> playerObj;  // the player's object (FPSPlayer, FPSRigidBodyWalker, InputControl)
  zs::Ref<zs::GameObject> weaponObj;  // the weapon holder (PlayerWeapons, WeaponEffects)
  bool thirdPersonActive = false;     // the view is in third person

  BOOST_DESCRIBE_CLASS(CameraControl, (), (playerObj, weaponObj, thirdPersonActive), (), ())
};

// The CameraControl of the main camera, or null when the scene has none.
CameraControl* MainCameraControl();

}  // namespace game
