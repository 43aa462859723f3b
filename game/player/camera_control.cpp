#include "game/player/camera_control.h"

#include "engine/render/camera.h"

namespace game {

ZS_REGISTER_COMPONENT(CameraControl)

CameraControl* MainCameraControl() {
  zs::Camera* camera = zs::Camera::main();
  return camera ? camera->GetComponent<CameraControl>() : nullptr;
}

}  // namespace game
