/*
 * Each frame the look input, scaled by the player's options, is added to a yaw and a pitch, which
 * are then clamped and turned into a rotation relative to the parent's rotation at start. Recoil
 * is kept apart from the look angles and joined to them only when the rotation is built, so it can
 * change without disturbing where the player aims. Start must run first, because it finds the
 * input and the base rotation.
 */
#include "game/player/smooth_mouse_look.h"

#include "game/common/player_options.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/run/controls.h"
#include "game/player/camera_control.h"
#include "game/player/fps_player.h"
#include "game/player/input_control.h"

namespace game {

ZS_REGISTER_COMPONENT(SmoothMouseLook)

float SmoothMouseLook::ClampAngle(float angle, float min, float max) {
  angle = std::fmod(angle, 360.0f);
  return zs::Mathf::Clamp(angle, min, max);
}

void SmoothMouseLook::Start() {
  if (CameraControl* control = GetComponent<CameraControl>()) playerObj = control->playerObj;
  if (zs::GameObject* player = playerObj.get()) {
    InputComponent = player->GetComponent<InputControl>();
    FPSPlayerComponent = player->GetComponent<FPSPlayer>();
  }
  if (auto* body = GetComponent<zs::Rigidbody>()) body->set_freezeRotation(true);
  // The view starts facing where the rig was placed; the yaw is kept in rotationX.
  zs::Transform* parent = transform().parent();
  originalRotation = parent ? parent->rotation() : zs::Quat::Identity();
  sensitivityAmt = sensitivity;
}

void SmoothMouseLook::Update() {
  float scale = zs::Time::timeScale();
  float smoothDt = zs::Time::smoothDeltaTime();
  // Leaving here while time stands still frees the cursor and also keeps the division by scale
  // further down from meeting zero.
  if (scale <= 0 || smoothDt <= 0) {
    zs::Controls::SetCursorLocked(false);
    zs::Controls::SetCursorVisible(true);
    return;
  }
  zs::Controls::SetCursorLocked(true);
  zs::Controls::SetCursorVisible(false);
  InputControl* input = InputComponent.get();
  // The player's own sensitivity per axis, and for aiming, on top of the rig's.
  const PlayerOptions& options = CurrentOptions();
  float aim = input && input->zoomHold ? options.aimSensitivity : 1;
  float lookX = input ? input->lookX * options.lookSensitivityX * aim : 0;
  float lookY = input ? input->lookY * options.lookSensitivityY * aim : 0;
  // The two settings cancel out: with both on, the look is not inverted.
  bool invert = invertVerticalLook != options.invertLook;
  float oldRotationX = rotationX;
  if (!dzAiming) {
    rotationX += lookX * sensitivityAmt * scale;
    rotationY += (invert ? -1.0f : 1.0f) * lookY * sensitivityAmt * scale;
  }
  if (maximumY - lookY * sensitivityAmt * scale < recoilY) {
    rotationY += recoilY;
    recoilY = 0;
  }
  if (maximumX - lookX * sensitivityAmt * scale < recoilX) {
    rotationX += recoilX;
    recoilX = 0;
  }
  rotationX = ClampAngle(rotationX, minimumX, maximumX);
  // The limits shift by the recoil so that the sum stays in range: with recoilY 5 the pitch is
  // held to -90…80, and the total to -85…85.
  rotationY = ClampAngle(rotationY, minimumY - recoilY, maximumY - recoilY);
  inputY = rotationY + recoilY;
  zs::Quaternion yaw = zs::Quat::AngleAxis(rotationX + recoilX, zs::Vec3::up);
  zs::Quaternion pitch = zs::Quat::AngleAxis(rotationY + recoilY, zs::Vec3::left);
  // The shortest difference, so a yaw that wraps from 359 to 1 counts as 2 degrees.
  horizontalDelta = zs::Mathf::DeltaAngle(oldRotationX, rotationX);
  if (thirdPerson) return;
  zs::Quaternion target = originalRotation * yaw * pitch;
  zs::Quaternion now = zs::Time::time() < playerMovedTime + 0.1f
                           ? target
                           : zs::Quat::Slerp(transform().rotation(), target, smoothSpeed * smoothDt * 60.0f / scale);
  // Only pitch and yaw: any roll (a kick's) is taken out.
  zs::Vector3 forward = now * zs::Vec3::forward;
  transform().set_rotation(zs::Quat::LookRotation(forward, zs::Vec3::up));
}

}  // namespace game
