/*
 * Converts points between world, viewport and screen space and keeps the list of enabled cameras.
 * The two conversions between world and viewport hold the perspective arithmetic; the screen
 * variants only scale by the pixel size around them. Rays are built from the same conversions.
 */
#include "engine/render/camera.h"

#include "engine/render/screen.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zs {
namespace {
// Cameras append themselves when enabled, so one that is disabled and enabled again moves to the
// end, which can change what main() returns.
std::vector<Camera*>& enabledCameras() {
  static std::vector<Camera*> list;
  return list;
}
// Keeps points on the camera's plane finite.
constexpr float kMinDepth = 1e-6f;
}  // namespace

ZS_REGISTER_COMPONENT(Camera)

void Camera::OnEnable() { enabledCameras().push_back(this); }
void Camera::OnDisable() { std::erase(enabledCameras(), this); }

const std::vector<Camera*>& Camera::allEnabled() { return enabledCameras(); }

Camera* Camera::main() {
  for (Camera* c : enabledCameras())
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }
float Camera::tanHalfFov() const { return std::tan(glm::radians(fieldOfView) * 0.5f); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform& t = transform();
  Vector3 local = glm::inverse(t.rotation()) * (world - t.position());
  // The sign is kept, so a point just behind the camera stays behind. The returned z is the
  // unclamped depth.
  float z = std::abs(local.z) < kMinDepth ? std::copysign(kMinDepth, local.z) : local.z;
  // Half the height of the view at that depth. With a 60 degree field of view and z = 10 it is
  // about 5.77, so local.y = 5.77 lands at viewport y = 1.
  float halfHeight = z * tanHalfFov();
  return {0.5f + 0.5f * local.x / (halfHeight * aspect()), 0.5f + 0.5f * local.y / halfHeight, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Transform& t = transform();
  // The inverse of WorldToViewportPoint; at z = 0 every viewport point falls on the camera's
  // position.
  float halfHeight = viewport.z * tanHalfFov();
  Vector3 local{(viewport.x - 0.5f) * 2 * halfHeight * aspect(), (viewport.y - 0.5f) * 2 * halfHeight, viewport.z};
  return t.position() + t.rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}
Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}
Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  // The direction is the step from the camera to this point, so nearClipPlane must not be 0.
  Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  return Ray(onNear, onNear - transform().position());
}
Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace zs
