// Ragdoll joints on Bullet's cone-twist constraint. Bullet twists about the
// frame's x axis and swings about its z (span 1) and y (span 2) axes; its
// twist limit is symmetric, so an uneven one is centred by turning the
// connected side's frame.

#include "engine/core/log.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/world_state.h"

#include <algorithm>
#include <cmath>

namespace zs::physics {
namespace {

constexpr float kDegToRad = 3.14159265f / 180.0f;
// Solver passes a step for a joint, fewer than the contacts' ten: a falling
// ragdoll's joints are much of a level's step, and five hold its limbs on.
constexpr int kJointIterations = 5;

// Frame with x along the twist axis and y along the swing axis (made perpendicular).
btMatrix3x3 JointBasis(const Vector3& twist, const Vector3& swing) {
  btVector3 x = ToBt(twist);
  if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
  x.normalize();
  btVector3 y = ToBt(swing);
  y -= x * x.dot(y);
  if (y.length2() < 1e-12f) {
    btVector3 unused;
    btPlaneSpace1(x, y, unused);
  }
  y.normalize();
  btVector3 z = x.cross(y);
  return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

float Span(float degrees) { return std::isfinite(degrees) ? std::fabs(degrees) * kDegToRad : 0.0f; }

// A joint frame given relative to a body's pose, in Bullet's frame of that body.
btTransform BulletFrame(PhysicsWorld::State& s, std::int32_t body, const btTransform& frame) {
  return body >= 0 ? s.bodies.At(static_cast<std::uint32_t>(body))->frame.inverse() * frame : frame;
}

}  // namespace

JointId PhysicsWorld::CreateJoint(const JointDef& def) {
  State& s = *state_;
  BodyRecord* body = s.Body(def.body);
  BodyRecord* connected = s.Body(def.connectedBody);
  if (!body || (def.connectedBody && !connected) || def.body == def.connectedBody) {
    Log::Error("physics: a joint needs a body and a different connected body (or none)");
    return {};
  }
  JointRecord j;
  j.body = static_cast<std::int32_t>(def.body.index);
  j.connected = connected ? static_cast<std::int32_t>(def.connectedBody.index) : -1;
  j.frame = btTransform(JointBasis(def.axis, def.swingAxis), ToBt(def.anchor));

  float low = std::isfinite(def.lowTwistLimit) ? def.lowTwistLimit : 0.0f;
  float high = std::isfinite(def.highTwistLimit) ? def.highTwistLimit : 0.0f;
  if (low > high) std::swap(low, high);
  btTransform world = ToBt(s.BodyPose(*body)) * j.frame;
  btTransform centred = world * btTransform(btQuaternion(btVector3(1, 0, 0), 0.5f * (low + high) * kDegToRad));
  j.connectedFrame = connected ? ToBt(s.BodyPose(*connected)).inverse() * centred : centred;

  // Bullet's A is the connected side, so that its twist is the body's turn relative to it.
  btRigidBody& a = connected ? static_cast<btRigidBody&>(*connected->object) : btTypedConstraint::getFixedBody();
  j.constraint = std::make_unique<btConeTwistConstraint>(a, *body->object, BulletFrame(s, j.connected, j.connectedFrame),
                                                         BulletFrame(s, j.body, j.frame));
  j.constraint->setLimit(Span(def.swing2Limit), Span(def.swing1Limit), 0.5f * (high - low) * kDegToRad);
  j.constraint->setOverrideNumSolverIterations(kJointIterations);
  s.world.addConstraint(j.constraint.get(), !def.enableCollision);
  body->object->activate(true);
  return s.joints.Insert(std::move(j));
}

void PhysicsWorld::DestroyJoint(JointId joint) {
  State& s = *state_;
  JointRecord* j = s.joints.Get(joint);
  if (!j) return;
  s.world.removeConstraint(j->constraint.get());
  s.bodies.At(static_cast<std::uint32_t>(j->body))->object->activate(true);
  s.joints.Erase(joint);
}

bool PhysicsWorld::IsValid(JointId joint) const { return state_->joints.Get(joint) != nullptr; }

void PhysicsWorld::State::UpdateJointFrames(std::uint32_t bodySlot) {
  auto slot = static_cast<std::int32_t>(bodySlot);
  joints.ForEach([&](std::uint32_t, JointRecord& j) {
    if (j.body == slot || j.connected == slot)
      j.constraint->setFrames(BulletFrame(*this, j.connected, j.connectedFrame), BulletFrame(*this, j.body, j.frame));
  });
}

}  // namespace zs::physics
