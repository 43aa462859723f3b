#pragma once
// A perspective camera. It looks along its object's +Z with +Y up; the
// viewport runs from (0, 0) at the bottom left to (1, 1) at the top right,
// and the screen from (0, 0) to (Screen::width(), Screen::height()) pixels.
// Points carry their distance in front of the camera as z (world units).

#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

#include <vector>

namespace zs {

class Camera final : public Component {
  ZS_COMPONENT(Camera)

  // ---- Fields ----
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;  // cameras draw from low to high depth
  LayerMask cullingMask{-1};
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

  // ---- Lifecycle ----
  void OnEnable() override;
  void OnDisable() override;

  // ---- Queries ----
  // The first enabled camera on an object tagged "MainCamera", or null.
  static Camera* main();
  // Every enabled camera, in the order they were enabled.
  static const std::vector<Camera*>& allEnabled();
  float aspect() const;  // width ÷ height of the screen
  int pixelWidth() const;
  int pixelHeight() const;

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  // From the near plane through that point, away from the camera (z is ignored).
  Ray ViewportPointToRay(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector3 screen) const;

  BOOST_DESCRIBE_CLASS(Camera, (), (fieldOfView, nearClipPlane, farClipPlane, depth, cullingMask, backgroundColor), (),
                       ())

 private:
  float tanHalfFov() const;
};

}  // namespace zs
