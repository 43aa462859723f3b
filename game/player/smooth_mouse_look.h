#pragma once
// Turns the look deltas of InputControl into the camera's yaw and pitch,
// with recoil offsets folded in and the pitch limits kept.

#include "engine/core/math.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace game {

class InputControl;
class FPSPlayer;

class SmoothMouseLook : public zs::Behaviour {
  ZS_COMPONENT(SmoothMouseLook)
  // Before the camera follows the body in CameraControl.
  static constexpr int kExecutionOrder = 40;

  // ---- Fields ----
  float sensitivity = 4;
  float sensitivityAmt = 4;
  float minimumX = -360, maximumX = 360;
  float minimumY = -85, maximumY = 85;
  float rotationX = 0, rotationY = 0;
  float recoilX = 0, recoilY = 0;
  float inputY = 0;           // pitch with recoil, read by the walker
  float horizontalDelta = 0;  // yaw change of the last frame
  float smoothSpeed = 0.35f;
  float playerMovedTime = -16;
  zs::Quaternion originalRotation{1, 0, 0, 0};
  bool dzAiming = false;
  bool invertVerticalLook = false;
  bool thirdPerson = false;
  zs::Ref<zs::GameObject> playerObj;
  zs::Ref<InputControl> InputComponent;
  zs::Ref<FPSPlayer> FPSPlayerComponent;

  // ---- Lifecycle ----
  void Start() override;
  void Update() override;

  // ---- Operations ----
  // `angle` reduced modulo 360 (degrees), then clamped to min…max.
  static float ClampAngle(float angle, float min, float max);

  BOOST_DESCRIBE_CLASS(SmoothMouseLook, (),
                       (sensitivity, sensitivityAmt, minimumX, maximumX, minimumY, maximumY, rotationX, rotationY,
                        recoilX, recoilY, inputY, horizontalDelta, smoothSpeed, playerMovedTime, originalRotation,
                        dzAiming, invertVerticalLook, thirdPerson, playerObj, InputComponent, FPSPlayerComponent),
                       (), ())
};

}  // namespace game
