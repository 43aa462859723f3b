// TEMPORARY STUB until the math branch lands.
#include "engine/core/math.h"
#include <cmath>
namespace zs { namespace Quat {
Vector3 EulerAngles(Quaternion q) {
  glm::mat3 m = glm::mat3_cast(q);
  // glm indexes the column first, so this swaps to the usual row, column order.
  auto M=[&](int r,int c){return m[c][r];};
  float x = std::asin(glm::clamp(-M(1,2),-1.f,1.f)); float y,z;
  // Within about 0.8 degrees of straight up or down, yaw and roll share an axis, so roll is set to
  // 0 and yaw takes both.
  if (std::abs(M(1,2)) < 0.9999f) { y = std::atan2(M(0,2), M(2,2)); z = std::atan2(M(1,0), M(1,1)); }
  else { y = std::atan2(-M(2,0), M(0,0)); z = 0; }
  auto w=[](float r){ float d = glm::degrees(r); d = std::fmod(d, 360.f); if (d<0) d+=360.f; if (d>=360.f-1e-4f) d=0; return d;};
  return {w(x),w(y),w(z)};
}
Quaternion LookRotation(Vector3 f, Vector3 up) {
  if (glm::length(f) < 1e-6f) return Identity();
  Vector3 z = glm::normalize(f); Vector3 x = glm::cross(up, z);
  // When up lies along the view direction, X replaces it: for f = (0, 1, 0) this gives (0, 0, 1).
  if (glm::length(x) < 1e-6f) x = glm::cross(Vector3(1,0,0), z);
  x = glm::normalize(x); Vector3 y = glm::cross(z, x);
  glm::mat3 m(x, y, z); return glm::normalize(glm::quat_cast(m));
}
// Both vectors must be non-zero.
Quaternion FromToRotation(Vector3 a, Vector3 b) { return glm::rotation(glm::normalize(a), glm::normalize(b)); }
}
namespace Vec { float Angle(Vector3 a, Vector3 b){ return glm::degrees(std::acos(glm::clamp(glm::dot(glm::normalize(a),glm::normalize(b)),-1.f,1.f))); }
// Parallel or opposite vectors have a zero cross product and keep the positive angle.
float SignedAngle(Vector3 a, Vector3 b, Vector3 ax){ float an=Angle(a,b); return glm::dot(ax, glm::cross(a,b))<0?-an:an; } }
}
