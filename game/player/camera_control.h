#pragma once
// The main camera's rig. CameraControl keeps the camera at the player's eye:
// it follows the body and glides toward the walker's camera height `midPos`
// with its `camDampSpeed`. Other code finds the rig through it: the player
// object and the weapon holder.

#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace game {

class FPSRigidBodyWalker;

class CameraControl : public zs::Behaviour {
  ZS_COMPONENT(CameraControl)
  // After the body has moved in the frame's physics steps and the walker's Update.
  static constexpr int kExecutionOrder = 50;

  // ---- Fields ----
  zs::Ref<zs::GameObject> playerObj;  // the player's object (FPSPlayer, FPSRigidBodyWalker, InputControl)
  zs::Ref<zs::GameObject> weaponObj;  // the weapon holder (PlayerWeapons, WeaponEffects)
  bool thirdPersonActive = false;     // the view is in third person
  float camSmoothSpeed = 0.05f;       // smoothing time of the horizontal follow, seconds
  bool rotating = false;              // a scripted camera turn is under way (blocks firing)
  float camHeight = 0.89f;            // current eye height above the body

  // ---- Lifecycle ----
  void Start() override;
  void LateUpdate() override;

  BOOST_DESCRIBE_CLASS(CameraControl, (),
                       (playerObj, weaponObj, thirdPersonActive, camSmoothSpeed, rotating, camHeight), (), ())

 private:
  zs::Ref<FPSRigidBodyWalker> walker_;
  float heightVelocity_ = 0;
  float followVelocity_ = 0;
};

// The CameraControl of the main camera, or null when the scene has none.
CameraControl* MainCameraControl();
// The components of the rig found through the main camera; null when missing.
zs::GameObject* MainPlayerObject();

}  // namespace game
