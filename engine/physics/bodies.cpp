// Rigid bodies: their shape from their colliders, mass, motion and forces.

#include "engine/core/log.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/world_state.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

namespace zs::physics {
namespace {

constexpr float kSleepSpeed = 0.1f;  // m/s and rad/s: slower bodies may fall asleep

// Zero must not get through: Bullet takes a body without mass as static.
float ValidMass(float kilograms) {
  if (std::isfinite(kilograms) && kilograms > 0) return kilograms;
  Log::Errorf("physics: body mass {} is not above 0; using 1 kg", kilograms);
  return 1.0f;
}

// Negative, infinite and NaN drags all become 0, which means no drag.
float ValidDrag(float perSecond) { return std::isfinite(perSecond) ? std::max(perSecond, 0.0f) : 0.0f; }

// Bullet scales velocity by (1 - damping)^step; drag scales it by 1 / (1 + drag × step).
float DampingFor(float drag, float step) {
  // With drag 1 and a step of 0.02 s the damping is 1 - (1 / 1.02)^50, about 0.63. Bullet's (1 -
  // 0.63)^0.02 then gives back about 0.98, which is 1 / 1.02. The match holds only for the step
  // passed in.
  if (drag <= 0) return 0;
  return 1.0f - std::pow(1.0f / (1.0f + drag * step), 1.0f / step);
}

// Bullet multiplies by these per axis: 0 locks an axis and 1 leaves it free, so frozen (true,
// false, true) gives (0, 1, 0).
btVector3 Factors(glm::bvec3 frozen) {
  return {frozen.x ? 0.0f : 1.0f, frozen.y ? 0.0f : 1.0f, frozen.z ? 0.0f : 1.0f};
}

// An exact comparison: a mere rounding difference counts as a change and costs one refresh of the
// joints.
bool SameTransform(const btTransform& a, const btTransform& b) {
  return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
}

}  // namespace

// ---- Internals ----

Pose PhysicsWorld::State::BodyPose(const BodyRecord& b) const {
  // Bullet's transform sits at the centre of mass and equals pose * frame, so the inverse frame
  // leads back to the pose. Without rotation, an object at y = 2 with a frame 0.5 up has its pose
  // at y = 1.5.
  return ToPose(b.object->getWorldTransform() * b.frame.inverse());
}

// Derives shape, frame, mass and collision filter anew from the body's colliders while its pose
// stays put. Both poses are taken with the old frame, so they must be read before b.frame is
// replaced.
void PhysicsWorld::State::RebuildBody(std::uint32_t slot) {
  BodyRecord& b = *bodies.At(slot);
  BodyObject& o = *b.object;
  btTransform toPose = b.frame.inverse();
  btTransform pose = o.getWorldTransform() * toPose;
  btTransform previous = o.getInterpolationWorldTransform() * toPose;

  // The body collides as the union of its colliders' layers. With no solid collider both stay 0
  // and it meets nothing.
  std::uint32_t group = 0, mask = 0;
  int solid = 0;
  float volume = 0;
  btVector3 weighted(0, 0, 0), plain(0, 0, 0);
  const ColliderRecord* only = nullptr;
  for (std::uint32_t s : b.colliders) {
    const ColliderRecord& c = *colliders.At(s);
    if (c.placement != Placement::BodyShape) continue;
    ++solid;
    only = &c;
    group |= LayerBit(c.layer);
    mask |= LayerRow(c.layer);
    btVector3 centre = ToBt(c.pose) * ToBt(c.centre);
    // Volume is the weight, as if density were even: volume 1 at x = 0 and volume 3 at x = 4
    // balance at x = 3. The plain average stands in when the total volume is 0.
    float v = c.bullet.Volume();
    weighted += centre * v;
    plain += centre;
    volume += v;
  }

  btCollisionShape* shape = &emptyShape;
  btTransform frame = btTransform::getIdentity();
  // A lone collider's shape is used directly, without a compound. Its whole placement, rotation
  // included, moves into the frame.
  if (solid == 1) {
    shape = only->bullet.bullet();
    frame = ToBt(only->pose) * Translation(only->centre);
  } else if (solid > 1) {
    // Framed at the volume-weighted centroid, which is where Bullet puts the centre of mass.
    frame.setOrigin(volume > 0 ? weighted / volume : plain / static_cast<float>(solid));
    // The compound is kept between rebuilds and emptied from the back, so no child has to move
    // into a gap.
    if (!b.compound) b.compound = std::make_unique<btCompoundShape>(false, solid);
    while (b.compound->getNumChildShapes() > 0)
      b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    // Children are placed relative to the frame, which puts the compound's origin at the centroid.
    btTransform fromFrame = frame.inverse();
    for (std::uint32_t s : b.colliders) {
      const ColliderRecord& c = *colliders.At(s);
      if (c.placement == Placement::BodyShape)
        b.compound->addChildShape(fromFrame * ToBt(c.pose) * Translation(c.centre), c.bullet.bullet());
    }
    shape = b.compound.get();
  }

  bool frameChanged = !SameTransform(frame, b.frame);
  o.setCollisionShape(shape);
  b.frame = frame;
  // The new frame is applied to the old pose, so the centre of mass may shift but the body does
  // not. The interpolation transform shifts with it, or a kinematic body would show the shift as
  // velocity.
  o.setWorldTransform(pose * frame);
  o.setInterpolationWorldTransform(previous * frame);
  // Comes after the shape and the transform, since the inertia depends on both.
  UpdateMass(b);

  // Bullet keeps the filters as signed ints, so they are compared as bit patterns with the
  // unsigned layer masks.
  btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  if (std::bit_cast<std::uint32_t>(proxy->m_collisionFilterGroup) != group ||
      std::bit_cast<std::uint32_t>(proxy->m_collisionFilterMask) != mask) {
    Refilter(&o, group, mask);
  } else {
    // Contact points remember where the old surfaces were: they go.
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
    world.updateSingleAabb(&o);
    Wake(&o);
  }
  // Joints are attached relative to the frame, so they need new frames only when it has changed.
  if (frameChanged) UpdateJointFrames(slot);
}

// Brings Bullet's mass, inertia, motion flags and gravity in line with the record. It must run
// again whenever mass, shape or the kinematic flag changes.
void PhysicsWorld::State::UpdateMass(BodyRecord& b) {
  BodyObject& o = *b.object;
  if (b.kinematic) {
    // Massless, which Bullet also marks static: the steps' body loops skip it.
    o.setMassProps(0, btVector3(0, 0, 0));
    o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    btVector3 inertia(0, 0, 0);
    // The empty shape leaves the inertia at zero, which Bullet turns into a zero inverse: such a
    // body can move but torque does not turn it.
    if (o.getCollisionShape() != &emptyShape) o.getCollisionShape()->calculateLocalInertia(b.mass, inertia);
    o.setCollisionFlags(o.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    o.setMassProps(b.mass, inertia);
  }
  // setMassProps changes only the local inertia; this carries it into world axes.
  o.updateInertiaTensor();
  // Bullet stores gravity as a force, acceleration times mass, so it has to follow each change of
  // mass.
  UpdateGravity(b);
}

void PhysicsWorld::State::AddToWorld(BodyRecord& b, int group, int mask) {
  BodyObject& o = *b.object;
  world.addRigidBody(&o, group, mask);
  // Forced, because setActivationState does not leave DISABLE_DEACTIVATION, and a body that stops
  // being kinematic has to.
  if (b.kinematic)
    o.forceActivationState(DISABLE_DEACTIVATION);  // moved from outside, never asleep
  else
    o.forceActivationState(ACTIVE_TAG);
  // Also resets the time the body has spent at rest, so it does not fall asleep at once.
  o.activate(true);
}

// The one place here that gives a body its gravity: CreateBody turns off Bullet's own, so adding a
// body to the world again does not undo useGravity.
void PhysicsWorld::State::UpdateGravity(BodyRecord& b) {
  b.object->setGravity(!b.kinematic && b.useGravity ? gravity : btVector3(0, 0, 0));
}

void PhysicsWorld::State::UpdateDamping(BodyRecord& b) {
  b.object->setDamping(DampingFor(b.drag, dampingStep), DampingFor(b.angularDrag, dampingStep));
}

// ---- Body API ----

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
  State& s = *state_;
  BodyRecord rec;
  rec.mass = ValidMass(def.mass);
  rec.drag = ValidDrag(def.drag);
  rec.angularDrag = ValidDrag(def.angularDrag);
  rec.kinematic = def.kinematic;
  rec.useGravity = def.useGravity;
  rec.freezeRotation = def.freezeRotation;
  rec.userId = def.userId;
  // There is no motion state; poses are read from the object's world transform instead.
  btRigidBody::btRigidBodyConstructionInfo info(rec.mass, nullptr, &s.emptyShape);
  info.m_startWorldTransform = ToBt(def.pose);
  info.m_linearSleepingThreshold = kSleepSpeed;
  info.m_angularSleepingThreshold = kSleepSpeed;
  if (s.spareBodies.empty()) {
    rec.object = std::make_unique<BodyObject>(info);
  } else {
    rec.object = std::move(s.spareBodies.back());
    s.spareBodies.pop_back();
    // Storage from a destroyed body is reused, but the object is built anew in place, so nothing
    // of the old body's state carries over.
    std::destroy_at(rec.object.get());
    std::construct_at(rec.object.get(), info);
  }

  // The record is moved into the pool, so references are taken from there afterwards. The object
  // itself stays at its heap address, which Bullet keeps.
  BodyId id = s.bodies.Insert(std::move(rec));
  BodyRecord& b = *s.bodies.Get(id);
  BodyObject& o = *b.object;
  o.info = {&s, false, static_cast<std::int32_t>(id.index)};
  o.setUserPointer(&o.info);
  o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Replaces the flags as a whole, so it comes before UpdateMass, which adds the static and
  // kinematic ones.
  o.setCollisionFlags(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  o.setAngularFactor(Factors(b.freezeRotation));
  s.UpdateMass(b);
  s.UpdateDamping(b);
  s.AddToWorld(b, 0, 0);  // no colliders yet: no layers
  return id;
}

void PhysicsWorld::DestroyBody(BodyId body) {
  State& s = *state_;
  BodyRecord* b = s.Body(body);
  if (!b) return;
  // Joints at either end go first, since a Bullet constraint refers to both of its bodies.
  s.joints.ForEach([&](std::uint32_t slot, JointRecord& j) {
    if (j.body == static_cast<std::int32_t>(body.index) || j.connected == static_cast<std::int32_t>(body.index)) {
      s.world.removeConstraint(j.constraint.get());
      s.joints.Erase(s.joints.HandleAt(slot));
    }
  });
  // Its colliders stay where they are, as static colliders.
  auto left = std::move(b->colliders);
  b->colliders.clear();
  Pose pose = s.BodyPose(*b);
  for (std::uint32_t slot : left) {
    ColliderRecord& c = *s.colliders.At(slot);
    if (c.placement == Placement::BodyShape)
      c.placement = Placement::Unlinked;  // the body goes, and its shape with it
    else
      s.Unlink(slot);
    // The collider's pose turns from body space to world space: unrotated, a body at x = 3 with a
    // collider at x = 1 leaves it at x = 4.
    c.pose = ToPose(ToBt(pose) * ToBt(c.pose));
    c.body = -1;
  }
  // A matching round means the body is listed as moved, so its slot is taken out before it is
  // freed.
  if (b->movedIn == s.movedRound) std::erase(s.movedBodies, body.index);
  s.world.removeRigidBody(b->object.get());
  s.spareBodies.push_back(std::move(b->object));
  s.bodies.Erase(body);
  // Linking waits until the body is gone and each record holds its world pose and no body.
  for (std::uint32_t slot : left) s.Link(slot);
}

bool PhysicsWorld::IsValid(BodyId body) const { return state_->Body(body) != nullptr; }

Pose PhysicsWorld::BodyPose(BodyId body) const {
  const BodyRecord* b = state_->Body(body);
  return b ? state_->BodyPose(*b) : Pose{};
}

// A teleport: no velocity comes from the jump, and the box is refreshed at once rather than at the
// next step.
void PhysicsWorld::SetBodyPose(BodyId body, const Pose& pose) {
  State& s = *state_;
  BodyRecord* b = s.Body(body);
  if (!b) return;
  btTransform xform = ToBt(pose) * b->frame;
  b->object->setCenterOfMassTransform(xform);
  b->object->setInterpolationWorldTransform(xform);  // a kinematic body would take the jump as velocity
  s.world.updateSingleAabb(b->object.get());
  s.MoveSatellites(*b);
  s.Wake(b->object.get());
}

void PhysicsWorld::MoveKinematic(BodyId body, const Pose& pose) {
  State& s = *state_;
  BodyRecord* b = s.Body(body);
  if (!b) return;
  if (!b->kinematic) {
    SetBodyPose(body, pose);
    return;
  }
  // Bullet turns the way from the last step's pose to this one into velocity.
  b->object->setWorldTransform(ToBt(pose) * b->frame);
  s.MoveSatellites(*b, false);
  // The stamp keeps the list free of duplicates: a body moved three times in one round is listed
  // once.
  if (b->movedIn != s.movedRound) {
    b->movedIn = s.movedRound;
    s.movedBodies.push_back(body.index);
  }
}

Vector3 PhysicsWorld::WorldCentreOfMass(BodyId body) const {
  const BodyRecord* b = state_->Body(body);
  // The object's origin is the centre of mass, so the frame is not applied here.
  return b ? ToVec(b->object->getCenterOfMassPosition()) : Vector3{0.0f};
}

Vector3 PhysicsWorld::Velocity(BodyId body) const {
  const BodyRecord* b = state_->Body(body);
  return b ? ToVec(b->object->getLinearVelocity()) : Vector3{0.0f};
}

void PhysicsWorld::SetVelocity(BodyId body, Vector3 metresPerSecond) {
  BodyRecord* b = state_->Body(body);
  // A kinematic body's velocity comes from its moves, so setting one is ignored, as are NaN and
  // infinite values.
  if (!b || b->kinematic || !Finite(metresPerSecond)) return;
  b->object->setLinearVelocity(ToBt(metresPerSecond));
  // Setting zero does not wake a sleeping body.
  if (metresPerSecond != Vector3{0.0f}) b->object->activate(true);
}

Vector3 PhysicsWorld::AngularVelocity(BodyId body) const {
  const BodyRecord* b = state_->Body(body);
  return b ? ToVec(b->object->getAngularVelocity()) : Vector3{0.0f};
}

void PhysicsWorld::SetAngularVelocity(BodyId body, Vector3 radiansPerSecond) {
  BodyRecord* b = state_->Body(body);
  if (!b || b->kinematic || !Finite(radiansPerSecond)) return;
  // The factor removes spin about frozen axes, which Bullet's setter would let through.
  b->object->setAngularVelocity(ToBt(radiansPerSecond) * b->object->getAngularFactor());
  if (radiansPerSecond != Vector3{0.0f}) b->object->activate(true);
}

float PhysicsWorld::Mass(BodyId body) const {
  const BodyRecord* b = state_->Body(body);
  return b ? b->mass : 0.0f;
}

void PhysicsWorld::SetMass(BodyId body, float kilograms) {
  // On a kinematic body the mass is only stored, and takes effect when the body is made dynamic.
  if (BodyRecord* b = state_->Body(body)) {
    b->mass = ValidMass(kilograms);
    state_->UpdateMass(*b);
  }
}

float PhysicsWorld::Drag(BodyId body) const {
  const BodyRecord* b = state_->Body(body);
  // The stored drag, not the damping derived from it for Bullet.
  return b ? b->drag : 0.0f;
}

void PhysicsWorld::SetDrag(BodyId body, float perSecond) {
  if (BodyRecord* b = state_->Body(body)) {
    b->drag = ValidDrag(perSecond);
    state_->UpdateDamping(*b);
  }
}

float PhysicsWorld::AngularDrag(BodyId body) const {
  const BodyRecord* b = state_->Body(body);
  return b ? b->angularDrag : 0.0f;
}

void PhysicsWorld::SetAngularDrag(BodyId body, float perSecond) {
  if (BodyRecord* b = state_->Body(body)) {
    b->angularDrag = ValidDrag(perSecond);
    state_->UpdateDamping(*b);
  }
}

bool PhysicsWorld::IsKinematic(BodyId body) const {
  const BodyRecord* b = state_->Body(body);
  return b && b->kinematic;
}

void PhysicsWorld::SetKinematic(BodyId body, bool kinematic) {
  State& s = *state_;
  BodyRecord* b = s.Body(body);
  if (!b || b->kinematic == kinematic) return;
  b->kinematic = kinematic;
  BodyObject& o = *b->object;
  // Bullet sorts bodies into moving and not when they are added: out and in
  // again, which also renews the pairs that come or go with the motion.
  btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  // Read before the removal, which destroys the proxy that holds them.
  int group = proxy->m_collisionFilterGroup, mask = proxy->m_collisionFilterMask;
  s.world.removeRigidBody(&o);
  // Either way it starts at rest: a kinematic body's velocity was only its last move.
  o.setInterpolationWorldTransform(o.getWorldTransform());
  o.setLinearVelocity(btVector3(0, 0, 0));
  o.setAngularVelocity(btVector3(0, 0, 0));
  // Must come before AddToWorld, because Bullet sorts the body by the flags set here.
  s.UpdateMass(*b);
  s.AddToWorld(*b, group, mask);
}

bool PhysicsWorld::UseGravity(BodyId body) const {
  const BodyRecord* b = state_->Body(body);
  return b && b->useGravity;
}

void PhysicsWorld::SetUseGravity(BodyId body, bool useGravity) {
  BodyRecord* b = state_->Body(body);
  if (!b || b->useGravity == useGravity) return;
  b->useGravity = useGravity;
  state_->UpdateGravity(*b);
  // A sleeping body would otherwise hang where it is. Turning gravity off needs no waking.
  if (useGravity && !b->kinematic) b->object->activate(true);
}

glm::bvec3 PhysicsWorld::FreezeRotation(BodyId body) const {
  const BodyRecord* b = state_->Body(body);
  return b ? b->freezeRotation : glm::bvec3{false};
}

void PhysicsWorld::SetFreezeRotation(BodyId body, glm::bvec3 axes) {
  if (BodyRecord* b = state_->Body(body)) {
    b->freezeRotation = axes;
    b->object->setAngularFactor(Factors(axes));
    // The factor limits only later changes, so spin already present about a newly frozen axis is
    // removed here.
    b->object->setAngularVelocity(b->object->getAngularVelocity() * Factors(axes));
  }
}

// ---- Forces ----

void PhysicsWorld::AddForce(BodyId body, Vector3 force, ForceMode mode) {
  BodyRecord* b = state_->Body(body);
  if (!b || b->kinematic || !Finite(force) || force == Vector3{0.0f}) return;
  BodyObject& o = *b->object;
  o.activate(true);
  btVector3 f = ToBt(force);
  // For a body of 2 kg, a value of 10 and a step of 0.02 s, the speed gained is 0.1 m/s for Force,
  // 0.2 for Acceleration, 5 for Impulse and 10 for VelocityChange. The first two build up until
  // the next step; the others act at once.
  switch (mode) {
    case ForceMode::Force: o.applyCentralForce(f); break;
    case ForceMode::Acceleration: o.applyCentralForce(f * b->mass); break;
    case ForceMode::Impulse: o.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: o.setLinearVelocity(o.getLinearVelocity() + f * o.getLinearFactor()); break;
  }
}

void PhysicsWorld::AddForceAtPosition(BodyId body, Vector3 force, Vector3 position, ForceMode mode) {
  BodyRecord* b = state_->Body(body);
  if (!b || b->kinematic || !Finite(force) || !Finite(position) || force == Vector3{0.0f}) return;
  BodyObject& o = *b->object;
  o.activate(true);
  btVector3 f = ToBt(force);
  // Bullet wants the offset from the centre of mass in world axes, not a world position.
  btVector3 arm = ToBt(position) - o.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: o.applyForce(f, arm); break;
    case ForceMode::Acceleration: o.applyForce(f * b->mass, arm); break;
    case ForceMode::Impulse: o.applyImpulse(f, arm); break;
    // An impulse scaled by mass changes the linear velocity by f and, unlike the central form,
    // adds spin from the arm.
    case ForceMode::VelocityChange: o.applyImpulse(f * b->mass, arm); break;
  }
}

void PhysicsWorld::AddExplosionForce(BodyId body, float force, Vector3 centre, float radius, float upwardsModifier,
                                     ForceMode mode) {
  const BodyRecord* b = state_->Body(body);
  if (!b || !std::isfinite(force) || !Finite(centre)) return;
  Vector3 com = ToVec(b->object->getCenterOfMassPosition());
  float falloff = 1;
  // Falls off linearly to the edge: with radius 10, distance 4 and force 100, 60 is left. A radius
  // of 0 or less means full force at any distance.
  if (radius > 0) {
    float distance = glm::length(com - centre);
    if (distance > radius) return;
    falloff = 1 - distance / radius;
  }
  // The centre is lowered for the direction only, not for the falloff. An offset of (3, 0, 0) with
  // a modifier of 4 gives (3, 4, 0), so the push goes along (0.6, 0.8, 0).
  Vector3 away = com - (centre - Vector3{0.0f, upwardsModifier, 0.0f});
  float length = glm::length(away);
  // Straight up when the two points coincide, where dividing by the length would give NaN.
  Vector3 direction = length > 1e-6f ? away / length : Vector3{0.0f, 1.0f, 0.0f};
  // AddForce also turns away kinematic bodies and wakes the others.
  AddForce(body, direction * (force * falloff), mode);
}

bool PhysicsWorld::IsSleeping(BodyId body) const {
  const BodyRecord* b = state_->Body(body);
  return b && !b->kinematic && b->object->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::Sleep(BodyId body) {
  BodyRecord* b = state_->Body(body);
  if (!b || b->kinematic) return;
  // Cleared, so that the body does not resume its old motion when it wakes.
  b->object->setLinearVelocity(btVector3(0, 0, 0));
  b->object->setAngularVelocity(btVector3(0, 0, 0));
  b->object->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::WakeUp(BodyId body) {
  BodyRecord* b = state_->Body(body);
  if (b && !b->kinematic) b->object->activate(true);
}

std::uint64_t PhysicsWorld::UserId(BodyId body) const {
  const BodyRecord* b = state_->Body(body);
  // A stale id gives 0, the same as a body whose user id is 0.
  return b ? b->userId : 0;
}

void PhysicsWorld::SetUserId(BodyId body, std::uint64_t userId) {
  if (BodyRecord* b = state_->Body(body)) b->userId = userId;
}

}  // namespace zs::physics
