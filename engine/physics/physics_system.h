#pragma once
// The physics of the scene objects. One PhysicsSystem lives beside the Engine
// (the program and tests make it). Each physics step, after the FixedUpdates:
//   1. placements of scene objects moved since the last step reach the world
//      (kinematic bodies move with the velocity that implies, others teleport),
//      and so do layer and material changes;
//   2. the world steps;
//   3. awake dynamic bodies write their placements back to their objects;
//   4. trigger and collision callbacks go to the components of each collider's
//      object and of its rigid body's object (disabled components too, so that
//      a callback may enable one), other collider as the argument.
// Colliders and bodies join the world when they become enabled and active,
// in place at once, and leave it when they stop being so (without an exit).

#include "engine/core/current_service.h"
#include "engine/physics/physics_world.h"
#include "engine/run/engine.h"

#include <memory>
#include <vector>

namespace zs {

class Collider;
class Rigidbody;
class CharacterJoint;

class PhysicsSystem final : public EngineSystem {
 public:
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;
  // The system in use, or null when the program made none.
  static PhysicsSystem* Current();

  physics::PhysicsWorld& world() { return world_; }

  void OnFixedStep(float stepSeconds) override;
  // Step 1 above, on its own: what Physics::SyncTransforms runs.
  void SyncTransforms();

  // ---- Registration (the components call these) ----
  void Add(Collider& c);
  void Remove(Collider& c);
  physics::BodyId Add(Rigidbody& rb);
  void Remove(Rigidbody& rb);
  void Add(CharacterJoint& j);
  void Remove(CharacterJoint& j);
  // The collider's material is read at each step from now on, while it has one.
  void WatchMaterial(Collider& c);
  void KinematicChanged(Rigidbody& rb);

  // Both must be in the world; the ignore ends when either leaves it.
  void Ignore(Collider& a, Collider& b, bool ignore);
  bool Ignored(const Collider& a, const Collider& b) const;

  // The components behind world handles (null when gone).
  Collider* ColliderOf(physics::ColliderId id) const;
  Rigidbody* BodyOf(physics::BodyId id) const;

 private:
  void WriteBack();
  void Dispatch();
  void Attach(Collider& c);  // to its rigid body, or static
  void SetBody(Collider& c, Rigidbody* body);
  void SyncOwnScale(Rigidbody& rb, Vector3 scale);
  void MakeJoint(CharacterJoint& j);

  Engine& engine_;
  physics::PhysicsWorld world_;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Rigidbody*> dynamicBodies_;  // the ones whose placement the world writes back
  std::vector<CharacterJoint*> joints_;
  std::vector<Collider*> scratch_;
  // What moved since the last step: only these are read (see TransformWatcher).
  TransformWatcher::List movedBodies_;
  TransformWatcher::List movedColliders_;
  std::vector<Collider*> withMaterial_;  // read at each step; most colliders have none
  std::uint32_t syncedLayerChanges_ = 0;  // GameObject::LayerChanges at the last step
  struct Moved {
    int depth;
    Rigidbody* body;
    physics::Pose pose;
  };
  std::vector<Moved> moved_;
  CurrentService<PhysicsSystem> current_{this};
};

}  // namespace zs
