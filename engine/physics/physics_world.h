#pragma once
// The physics world on Bullet. It knows nothing of scene objects: colliders,
// bodies and joints are handles, each carrying an opaque user id.
//
// - A collider without a body is static; a static collider may still be moved
//   by setting its pose. Colliders attached to a body move with it; several
//   of them make one compound body, its centre of mass at their centroid.
// - Queries never report a collider that contains the query's start, hit
//   triggers unless the filter says otherwise, and write into buffers the
//   caller owns. Hits of a multi-hit query are nearest first.
// - After each Step, Events() lists trigger and collision enter/stay/exit,
//   one event per pair and step; a collision whose sides are all asleep (or
//   static) sends no stay while they sleep, and goes on with stays (not a new
//   enter) when one wakes. A collider that is disabled or destroyed leaves its
//   pairs without an exit event.
// - Contacts need a dynamic body on one side, or a trigger and a body.
// Bad handles are ignored by setters and read as defaults.

#include "engine/physics/physics_types.h"

#include <memory>
#include <span>

namespace zs::physics {

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // ---- World ----
  Vector3 gravity() const;
  void SetGravity(Vector3 metresPerSecond2);
  // Layer pairs that do not collide; both ways, and a layer with itself.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  // One pair of colliders that does not collide (queries still see both).
  void IgnoreCollision(ColliderId a, ColliderId b, bool ignore = true);
  bool GetIgnoreCollision(ColliderId a, ColliderId b) const;

  // One step of `seconds`; nothing happens for 0 or less.
  void Step(float seconds);
  // Events of the last Step, valid until the next one.
  std::span<const ContactEvent> Events() const;

  // ---- Bodies ----
  BodyId CreateBody(const BodyDef& def);
  // Its colliders stay where they are as static colliders; its joints go.
  void DestroyBody(BodyId body);
  bool IsValid(BodyId body) const;

  Pose BodyPose(BodyId body) const;
  // Teleports: no sweep, and a kinematic body pushes nothing on the way.
  void SetBodyPose(BodyId body, const Pose& pose);
  // A kinematic body's pose after the next step, reached with the velocity
  // that implies (so that it pushes). Queries see the pose at once.
  void MoveKinematic(BodyId body, const Pose& pose);
  Vector3 WorldCentreOfMass(BodyId body) const;

  Vector3 Velocity(BodyId body) const;
  void SetVelocity(BodyId body, Vector3 metresPerSecond);
  Vector3 AngularVelocity(BodyId body) const;  // radians per second
  void SetAngularVelocity(BodyId body, Vector3 radiansPerSecond);

  float Mass(BodyId body) const;
  void SetMass(BodyId body, float kilograms);
  float Drag(BodyId body) const;
  void SetDrag(BodyId body, float perSecond);
  float AngularDrag(BodyId body) const;
  void SetAngularDrag(BodyId body, float perSecond);
  bool IsKinematic(BodyId body) const;
  // Switching either way leaves the body at rest where it is.
  void SetKinematic(BodyId body, bool kinematic);
  bool UseGravity(BodyId body) const;
  void SetUseGravity(BodyId body, bool useGravity);
  glm::bvec3 FreezeRotation(BodyId body) const;
  void SetFreezeRotation(BodyId body, glm::bvec3 axes);

  // Forces do nothing to kinematic bodies and wake sleeping ones.
  void AddForce(BodyId body, Vector3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(BodyId body, Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  // Pushes away from `centre` lowered by `upwardsModifier` (which lifts the
  // push), toward the centre of mass, with `force` falling off linearly to 0
  // at `radius`; nothing beyond it. A radius of 0 pushes at full force everywhere.
  void AddExplosionForce(BodyId body, float force, Vector3 centre, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  bool IsSleeping(BodyId body) const;
  void Sleep(BodyId body);
  void WakeUp(BodyId body);

  std::uint64_t UserId(BodyId body) const;
  void SetUserId(BodyId body, std::uint64_t userId);

  // ---- Colliders ----
  ColliderId CreateCollider(const ColliderDef& def);
  void DestroyCollider(ColliderId collider);
  bool IsValid(ColliderId collider) const;

  Shape GetShape(ColliderId collider) const;
  // Sizes may change every frame (a crouching capsule); contacts carry on.
  void SetShape(ColliderId collider, const Shape& shape);
  Vector3 Centre(ColliderId collider) const;
  void SetCentre(ColliderId collider, Vector3 centre);
  // World pose of a static collider, or pose relative to its body.
  Pose ColliderPose(ColliderId collider) const;
  void SetColliderPose(ColliderId collider, const Pose& pose);
  BodyId ColliderBody(ColliderId collider) const;
  // Attaches to a body (pose relative to it) or, with a null body, makes the
  // collider static at a world pose.
  void AttachCollider(ColliderId collider, BodyId body, const Pose& pose);

  bool IsEnabled(ColliderId collider) const;
  void SetEnabled(ColliderId collider, bool enabled);
  bool IsTrigger(ColliderId collider) const;
  void SetTrigger(ColliderId collider, bool isTrigger);
  int Layer(ColliderId collider) const;
  void SetLayer(ColliderId collider, int layer);
  Material GetMaterial(ColliderId collider) const;
  void SetMaterial(ColliderId collider, const Material& material);
  std::uint64_t UserId(ColliderId collider) const;
  void SetUserId(ColliderId collider, std::uint64_t userId);
  // World box around the collider; empty (zero) while it is disabled.
  Bounds WorldBounds(ColliderId collider) const;

  // ---- Joints ----
  JointId CreateJoint(const JointDef& def);
  void DestroyJoint(JointId joint);
  bool IsValid(JointId joint) const;

  // ---- Queries ----
  // Directions need not be unit length; a zero direction hits nothing.
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
               QueryFilter filter = {}) const;
  // The nearest hits, one per collider, nearest first; returns how many were written.
  int RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::span<RaycastHit> hits,
                 QueryFilter filter = {}) const;
  // Casts miss colliders that the shape overlaps where it starts.
  bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, RaycastHit& hit,
                  QueryFilter filter = {}) const;
  // A capsule between the centres of its two end spheres.
  bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, float maxDistance,
                   RaycastHit& hit, QueryFilter filter = {}) const;
  // Colliders touching or inside the sphere, each once; returns how many were written.
  int OverlapSphere(Vector3 centre, float radius, std::span<ColliderId> colliders, QueryFilter filter = {}) const;
  bool CheckCapsule(Vector3 point1, Vector3 point2, float radius, QueryFilter filter = {}) const;

  struct State;

 private:
  // The state, made on first use: Bullet's pools are megabytes, and a scene
  // without physics (the menus) never needs them.
  class LazyState {
   public:
    LazyState();
    ~LazyState();
    State* operator->() const { return &Get(); }
    State& operator*() const { return Get(); }
    bool made() const { return state_ != nullptr; }

   private:
    State& Get() const;
    mutable std::unique_ptr<State> state_;
  };
  LazyState state_;
};

}  // namespace zs::physics
