#pragma once
// Conversions between the engine's glm types and Bullet's. Both use the same
// numbers for the same space, so the conversions are plain copies.

#include "engine/physics/physics_types.h"

#include <LinearMath/btTransform.h>

#include <cmath>

namespace zs::physics {

inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion ToQuat(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

inline btTransform ToBt(const Pose& p) {
  btQuaternion q = ToBt(p.rotation);
  btScalar length2 = q.length2();
  if (std::fabs(length2 - 1) > btScalar(1e-4))  // game code may hand in unnormalised turns
    q = length2 > btScalar(1e-12) ? q / std::sqrt(length2) : btQuaternion::getIdentity();
  return btTransform(q, ToBt(p.position));
}
inline Pose ToPose(const btTransform& t) { return {ToVec(t.getOrigin()), ToQuat(t.getRotation())}; }

inline btTransform Translation(const Vector3& v) { return btTransform(btQuaternion::getIdentity(), ToBt(v)); }

}  // namespace zs::physics
