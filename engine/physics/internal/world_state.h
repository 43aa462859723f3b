#pragma once
// Inside the physics world: the records behind the handles and the Bullet
// objects they own. Shared by the world's source files only.
//
// How colliders map onto Bullet objects:
// - a static collider is its own static btCollisionObject;
// - the solid primitive colliders of a body form the body's btRigidBody shape
//   (the shape itself for one, a compound for several, framed at their centroid);
// - a body's triggers and non-convex meshes are their own objects that follow
//   the body ("satellites"), so that they keep their own trigger flag and layer.
// Every Bullet shape carries its collider's slot (user index) and the world
// (user pointer); every Bullet object points at its ObjectInfo.

#include "engine/physics/internal/broadphase.h"
#include "engine/physics/internal/collider_shape.h"
#include "engine/physics/physics_world.h"
#include "engine/core/slot_map.h"

#include <boost/container/small_vector.hpp>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <unordered_set>
#include <vector>

namespace zs::physics {

// What the pair filter and the queries need to know of a Bullet object
// beyond its flags (static, kinematic, no contact response).
struct ObjectInfo {
  PhysicsWorld::State* world = nullptr;
  bool trigger = false;
  std::int32_t body = -1;  // body slot, or -1
};

inline const ObjectInfo* InfoOf(const btCollisionObject* o) { return static_cast<const ObjectInfo*>(o->getUserPointer()); }

struct ColliderObject final : btCollisionObject {
  ObjectInfo info;
};

struct BodyObject final : btRigidBody {
  explicit BodyObject(const btRigidBodyConstructionInfo& ci) : btRigidBody(ci) {}
  ObjectInfo info;
};

enum class Placement : std::uint8_t { Unlinked, Standalone, Satellite, BodyShape };

struct ColliderRecord {
  Shape shape;
  Vector3 centre{0.0f};
  Pose pose;
  std::int32_t body = -1;
  int layer = 0;
  bool trigger = false;
  bool enabled = true;
  Material material;
  std::uint64_t userId = 0;
  int ignoreCount = 0;  // ignored pairs it is part of
  ColliderShape bullet;
  std::unique_ptr<ColliderObject> object;  // while Standalone or Satellite (kept for re-enabling)
  Placement placement = Placement::Unlinked;
};

struct BodyRecord {
  std::unique_ptr<BodyObject> object;
  std::unique_ptr<btCompoundShape> compound;  // made when the body first has two solid colliders
  btTransform frame = btTransform::getIdentity();  // Bullet's body frame relative to the body's pose
  float mass = 1;
  float drag = 0;
  float angularDrag = 0;
  bool kinematic = false;
  bool useGravity = true;
  glm::bvec3 freezeRotation{false};
  std::uint64_t userId = 0;
  // Attached collider slots, inline for the few a body has: a body made again
  // (a pooled object re-activated) allocates nothing for them.
  boost::container::small_vector<std::uint32_t, 4> colliders;
  int satellites = 0;
  std::uint32_t movedIn = 0;  // the movedRound it was listed in
};

struct JointRecord {
  std::unique_ptr<btConeTwistConstraint> constraint;
  std::int32_t body = -1;
  std::int32_t connected = -1;  // -1: the world
  btTransform frame;            // joint frame relative to the body's pose
  btTransform connectedFrame;   // relative to the connected body's pose, or in the world
};

// A pair of colliders touching after a step.
struct TouchPair {
  std::uint64_t key = 0;  // lower slot in the high half
  bool trigger = false;
  bool asleep = false;    // neither side awake: a collision sends no stay
  ColliderId a, b;        // a has the lower slot
  int pointCount = 0;
  std::array<ContactPoint, kMaxEventContacts> points{};
};

// Bullet's world, except that bodies asleep are not integrated ahead each
// step: Bullet does so for every dynamic body, and corpses lie asleep for most
// of their time. A sleeping body has no speed, so its integrated pose is its
// pose; one woken is integrated again from the step it wakes in.
struct DynamicsWorld final : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void predictUnconstraintMotion(btScalar seconds) override;
};

// Allows a Bullet pair only where the layer matrix, motion and ignores say so.
struct PairFilter final : btOverlapFilterCallback {
  explicit PairFilter(PhysicsWorld::State& s) : state(s) {}
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
  PhysicsWorld::State& state;
};

struct PhysicsWorld::State {
  State();
  ~State();

  // ---- Bullet ----
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  Broadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter{*this};
  btEmptyShape emptyShape;

  // ---- Records ----
  SlotMap<ColliderRecord, ColliderId> colliders;
  SlotMap<BodyRecord, BodyId> bodies;
  SlotMap<JointRecord, JointId> joints;

  // ---- Settings ----
  btVector3 gravity{0, -9.81f, 0};
  std::array<std::uint32_t, kLayerCount> layerRows;  // bit j of row i: layers i and j collide
  std::unordered_set<std::uint64_t> ignoredPairs;    // PairKey of collider slots
  float dampingStep = 0.02f;                          // step length the bodies' damping was set for

  // ---- Kept for reuse ----
  // The Bullet objects and shapes of bodies and colliders that went: those
  // made next take them instead of allocating (pooled copies come and go).
  // They never hold more than the world once held at the same time.
  std::vector<std::unique_ptr<BodyObject>> spareBodies;
  std::vector<std::unique_ptr<ColliderObject>> spareObjects;
  std::array<std::vector<ColliderShape>, ColliderShape::kReuseKinds> spareShapes;

  // ---- Per step ----
  std::vector<btCollisionObject*> awakeStatics;  // static objects active until the next step ends
  // Kinematic bodies moved with stale broadphase boxes: the step renews those
  // boxes anyway, so queries renew them only when they come first.
  std::vector<std::uint32_t> movedBodies;
  std::uint32_t movedRound = 1;  // moves on whenever movedBodies empties
  std::vector<std::uint32_t> satelliteBodies;  // bodies with satellites to carry after a step
  std::vector<TouchPair> touches, previousTouches;
  std::vector<ContactEvent> events;

  // ---- Lookups (colliders.cpp) ----
  ColliderRecord* Collider(ColliderId id) { return colliders.Get(id); }
  BodyRecord* Body(BodyId id) { return bodies.Get(id); }
  // The collider of a Bullet shape of this world, or -1.
  int SlotOfShape(const btCollisionShape* shape) const;
  // The collider behind a Bullet object, given the compound child (or -1).
  int SlotOfObject(const btCollisionObject* object, int child) const;
  btCollisionObject* ObjectOf(const ColliderRecord& c);
  bool CollidersCollide(int slotA, int slotB) const;  // layers and ignores
  std::uint32_t LayerRow(int layer) const { return layerRows[static_cast<std::size_t>(layer)]; }

  // ---- Colliders (colliders.cpp) ----
  void Link(std::uint32_t slot);
  void Unlink(std::uint32_t slot);
  btTransform ColliderWorld(const ColliderRecord& c);  // placement of the shape itself
  // Puts a body's satellites where it is now; `boxes` refreshes their broadphase boxes too.
  void MoveSatellites(BodyRecord& b, bool boxes = true);
  // Broadphase boxes of kinematic bodies moved since the last step or query.
  void RefreshMovedBoxes();
  // Re-runs the pair filter for an object (its layers or motion changed).
  void Refilter(btCollisionObject* object, std::uint32_t group, std::uint32_t mask);
  void Wake(btCollisionObject* object);  // a body wakes; a static object stays active for the next step
  void ForgetTouches(std::uint32_t slot);  // no exit event will come for its pairs

  // A collider's own Bullet object, fresh: a spare one made anew, or a new one.
  ColliderObject& FreshObject(ColliderRecord& c);
  // Keeps what a collider or body that goes leaves behind (out of the Bullet world by now).
  void KeepForReuse(ColliderRecord& c);

  // ---- Bodies (bodies.cpp) ----
  Pose BodyPose(const BodyRecord& b) const;
  void RebuildBody(std::uint32_t slot);
  void AddToWorld(BodyRecord& b, int group, int mask);
  void UpdateMass(BodyRecord& b);
  void UpdateGravity(BodyRecord& b);
  void UpdateDamping(BodyRecord& b);
  void UpdateJointFrames(std::uint32_t bodySlot);

  // ---- Steps (contacts.cpp) ----
  void ForgetStaleTriggerPoints();
  void CollectTouches();
  void EmitEvents();
};

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b);

}  // namespace zs::physics
