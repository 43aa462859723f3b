/*
 * Places the camera at the player's eye after the frame's movement, and gives other code its way
 * to the player through the main camera. Height is smoothed in two stages: camHeight eases toward
 * the walker's midPos, then the camera's world height eases toward the resulting eye point.
 */
#include "game/player/camera_control.h"

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "game/common/scene_objects.h"
#include "game/player/fps_rigid_body_walker.h"

namespace game {

ZS_REGISTER_COMPONENT(CameraControl)

CameraControl* MainCameraControl() {
  zs::Camera* camera = zs::Camera::main();
  return camera ? camera->GetComponent<CameraControl>() : nullptr;
}

zs::GameObject* MainPlayerObject() {
  CameraControl* control = MainCameraControl();
  return control ? control->playerObj.get() : nullptr;
}

void CameraControl::Start() {
  // Starting at the walker's own height avoids a glide from the default when the level begins.
  if (zs::GameObject* player = playerObj.get())
    if (auto* walker = player->GetComponent<FPSRigidBodyWalker>()) camHeight = walker->midPos;
}

void CameraControl::LateUpdate() {
  zs::GameObject* player = playerObj.get();
  float dt = zs::Time::deltaTime();
  // While time stands still the camera keeps its place.
  if (!player || dt <= 0) return;
  FPSRigidBodyWalker* walker = KeptComponent(walker_, *player);
  if (walker)
    camHeight = zs::Mathf::SmoothDamp(camHeight, walker->midPos, heightVelocity_, walker->camDampSpeed,
                                      zs::Mathf::kInfinity, dt);
  const zs::Transform& body = player->transform();
  zs::Vector3 eye = body.position() + zs::Vec3::up * camHeight;
  if (walker) eye += body.right() * walker->leanPos;
  // Across the ground the camera stays with the body, so aim never lags; the
  // height eases over camSmoothSpeed, which hides the jolt of a step-up.
  zs::Vector3 here = transform().position();
  // followVelocity_ carries over between frames and is separate from heightVelocity_, as each
  // easing needs its own. If a step lifts the eye from 2.89 to 3.19, y covers the 0.3 gradually
  // while x and z are copied outright.
  float y = zs::Mathf::SmoothDamp(here.y, eye.y, followVelocity_, camSmoothSpeed, zs::Mathf::kInfinity, dt);
  transform().set_position({eye.x, y, eye.z});
}

}  // namespace game
