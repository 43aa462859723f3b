#pragma once
// A physics world with shorthand for the colliders and bodies tests build.

#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

namespace zs::physics::test {

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
  EXPECT_LT(glm::length(actual - expected), tolerance)
      << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), want (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}

class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  // A static collider at a world position.
  ColliderId Static(const Shape& shape, Vector3 position, int layer = 0, bool trigger = false) {
    ColliderDef def;
    def.shape = shape;
    def.pose.position = position;
    def.layer = layer;
    def.isTrigger = trigger;
    return world.CreateCollider(def);
  }
  // A 100 m square floor whose top is at y = 0.
  ColliderId Ground(int layer = 0) { return Static(BoxShape{{100, 2, 100}}, {0, -1, 0}, layer); }

  // A body with one collider; the collider comes back through `collider`.
  BodyId Body(const Shape& shape, Vector3 position, bool kinematic = false, ColliderId* collider = nullptr,
              int layer = 0) {
    BodyDef def;
    def.pose.position = position;
    def.kinematic = kinematic;
    BodyId body = world.CreateBody(def);
    ColliderId c = Attach(body, shape, {}, layer);
    if (collider) *collider = c;
    return body;
  }
  ColliderId Attach(BodyId body, const Shape& shape, Vector3 offset = {}, int layer = 0, bool trigger = false) {
    ColliderDef def;
    def.shape = shape;
    def.body = body;
    def.pose.position = offset;
    def.layer = layer;
    def.isTrigger = trigger;
    return world.CreateCollider(def);
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kStep);
  }
  // Events of the last step of that type between the two colliders (either order).
  int Count(ContactEventType type, ColliderId x, ColliderId y) const {
    int n = 0;
    for (const ContactEvent& e : world.Events())
      if (e.type == type && ((e.a == x && e.b == y) || (e.a == y && e.b == x))) ++n;
    return n;
  }
  const ContactEvent* Find(ContactEventType type, ColliderId x, ColliderId y) const {
    for (const ContactEvent& e : world.Events())
      if (e.type == type && ((e.a == x && e.b == y) || (e.a == y && e.b == x))) return &e;
    return nullptr;
  }

  PhysicsWorld world;
};

}  // namespace zs::physics::test
