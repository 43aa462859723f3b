#pragma once
// Conversions between the engine's glm types and Bullet's. Both use the same
// numbers for the same space, so the conversions are plain copies.

#include "engine/physics/physics_types.h"

#include <LinearMath/btTransform.h>

namespace zs::physics {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion ToQuat(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

inline btTransform ToBt(const Pose& p) {
  btQuaternion q = ToBt(p.rotation);
  btScalar length = q.length();
  q = length > btScalar(1e-6) ? q / length : btQuaternion::getIdentity();
  return btTransform(q, ToBt(p.position));
}
inline Pose ToPose(const btTransform& t) { return {ToVec(t.getOrigin()), ToQuat(t.getRotation())}; }

inline btTransform Translation(const Vector3& v) { return btTransform(btQuaternion::getIdentity(), ToBt(v)); }

}  // namespace zs::physics
