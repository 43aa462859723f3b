// The world as a whole: construction, gravity, the layer matrix, ignored
// pairs, and the step.

#include "engine/core/log.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/world_state.h"

#include <algorithm>
#include <bit>

namespace zs::physics {

void InstallBulletCallbacks();  // contacts.cpp

namespace {

// Callers test the layer first because it becomes an index into layerRows and a bit number for
// LayerBit.
bool ValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

}  // namespace

// Puts the smaller index in the high half, so both orders of a pair share one key: (7, 3) and (3,
// 7) both give 3 << 32 | 7. The cast must come before the shift, since shifting a 32-bit value by
// 32 is undefined.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

// Runs inside stepSimulation. The prediction goes into the interpolation transform and leaves the
// world transform alone. Sleeping bodies are skipped, so they are neither damped nor predicted.
void DynamicsWorld::predictUnconstraintMotion(btScalar seconds) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
    body->applyDamping(seconds);
    body->predictIntegratedTransform(seconds, body->getInterpolationWorldTransform());
  }
}

PhysicsWorld::State::State() {
  InstallBulletCallbacks();
  // Each row starts full, so all layers collide until IgnoreLayerCollision clears bits.
  layerRows.fill(kAllLayers);
  world.setGravity(gravity);
  world.setForceUpdateAllAabbs(false);  // static objects keep their boxes until moved
  // Bullet keeps only the pointer, so filter has to live as long as the pair cache uses it.
  world.getPairCache()->setOverlapFilterCallback(&filter);
}

PhysicsWorld::State::~State() {
  // Bullet objects leave the world before their records free them.
  joints.ForEach([&](std::uint32_t, JointRecord& j) { world.removeConstraint(j.constraint.get()); });
  // Only these two placements are taken out here; rigid bodies follow in the next loop, after the
  // constraints that refer to them.
  colliders.ForEach([&](std::uint32_t, ColliderRecord& c) {
    if (c.placement == Placement::Standalone || c.placement == Placement::Satellite)
      world.removeCollisionObject(c.object.get());
  });
  bodies.ForEach([&](std::uint32_t, BodyRecord& b) { world.removeRigidBody(b.object.get()); });
}

PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld::LazyState::LazyState() = default;
PhysicsWorld::LazyState::~LazyState() = default;

// Builds the State when there is none yet, even for a const caller. Step and Events ask made()
// first, so that they don't create a world just to find it empty.
PhysicsWorld::State& PhysicsWorld::LazyState::Get() const {
  if (!state_) state_ = std::make_unique<State>();
  return *state_;
}

// ---- World ----

Vector3 PhysicsWorld::gravity() const { return ToVec(state_->gravity); }

void PhysicsWorld::SetGravity(Vector3 metresPerSecond2) {
  State& s = *state_;
  s.gravity = ToBt(metresPerSecond2);
  s.world.setGravity(s.gravity);
  // Bullet's setGravity writes the plain vector into its active bodies, so the per-body update has
  // to come after it to have the last word.
  s.bodies.ForEach([&](std::uint32_t, BodyRecord& b) { s.UpdateGravity(b); });
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
    Log::Errorf("physics: IgnoreLayerCollision({}, {}): layers are 0 to 31", layerA, layerB);
    return;
  }
  State& s = *state_;
  // An unchanged setting ends here and saves the walk over all objects.
  if (GetIgnoreLayerCollision(layerA, layerB) == ignore) return;
  // The matrix is kept symmetric by setting both rows: ignoring 3 and 5 clears bit 5 in row 3 and
  // bit 3 in row 5. With equal layers the same bit is written twice, which does no harm.
  auto set = [&](int row, int bit) {
    if (ignore)
      s.layerRows[static_cast<std::size_t>(row)] &= ~LayerBit(bit);
    else
      s.layerRows[static_cast<std::size_t>(row)] |= LayerBit(bit);
  };
  set(layerA, layerB);
  set(layerB, layerA);

  // Objects on either layer get their masks again and their pairs re-filtered.
  std::uint32_t touched = LayerBit(layerA) | LayerBit(layerB);
  btCollisionObjectArray& objects = s.world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
    // Bullet stores the filter group as a signed int; the bit cast keeps layer 31, its sign bit,
    // an ordinary bit.
    auto group = std::bit_cast<std::uint32_t>(proxy->m_collisionFilterGroup);
    if (!(group & touched)) continue;
    // A group can hold several layers, so the mask is the union of their rows. With bits 3 and 5
    // set it is row 3 | row 5, and a layer that only row 3 ignores stays in it.
    std::uint32_t mask = 0;
    for (int layer = 0; layer < kLayerCount; ++layer)
      if (group & LayerBit(layer)) mask |= s.LayerRow(layer);
    s.Refilter(objects[i], group, mask);
  }
}

// A layer out of range reads as not ignored, without a log line.
bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
  return !(state_->LayerRow(layerA) & LayerBit(layerB));
}

void PhysicsWorld::IgnoreCollision(ColliderId a, ColliderId b, bool ignore) {
  State& s = *state_;
  ColliderRecord* ca = s.Collider(a);
  ColliderRecord* cb = s.Collider(b);
  if (!ca || !cb || a == b) return;
  std::uint64_t key = PairKey(a.index, b.index);
  // The counts below must move only when the set really changes, or repeated calls would leave
  // them out of step with it.
  if (ignore == s.ignoredPairs.contains(key)) return;
  int change = ignore ? 1 : -1;
  ca->ignoreCount += change;
  cb->ignoreCount += change;
  if (ignore)
    s.ignoredPairs.insert(key);
  else
    s.ignoredPairs.erase(key);

  btCollisionObject* oa = s.ObjectOf(*ca);
  btCollisionObject* ob = s.ObjectOf(*cb);
  // Two colliders can share one Bullet object, which has no pair with itself to update. The entry
  // in ignoredPairs stands all the same.
  if (!oa || !ob || oa == ob) return;
  if (!ignore) {
    // Group and mask go back in unchanged; the call is made for its re-filtering of the pairs.
    s.Refilter(oa, std::bit_cast<std::uint32_t>(oa->getBroadphaseHandle()->m_collisionFilterGroup),
               std::bit_cast<std::uint32_t>(oa->getBroadphaseHandle()->m_collisionFilterMask));
    s.Wake(ob);
    return;
  }
  // Drop the Bullet pair; a compound keeps it for its other colliders, with
  // its contacts rebuilt so that the ignored child's ones go.
  btOverlappingPairCache* cache = s.world.getPairCache();
  btBroadphasePair* pair = cache->findPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle());
  // With no cached pair there is nothing to drop.
  if (!pair) return;
  if (oa->getCollisionShape()->isCompound() || ob->getCollisionShape()->isCompound())
    cache->cleanOverlappingPair(*pair, &s.dispatcher);
  else
    cache->removeOverlappingPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle(), &s.dispatcher);
  s.Wake(oa);
  s.Wake(ob);
}

// The key holds only the indexes, so both ids are looked up first; an id without a record gives
// false.
bool PhysicsWorld::GetIgnoreCollision(ColliderId a, ColliderId b) const {
  if (!state_->Collider(a) || !state_->Collider(b)) return false;
  return state_->ignoredPairs.contains(PairKey(a.index, b.index));
}

// ---- Step ----

void PhysicsWorld::Step(float seconds) {
  if (!state_.made()) return;  // nothing was ever added: nothing moves, nothing touches
  State& s = *state_;
  // Cleared before the length test, so a step of zero leaves no events from the step before.
  s.events.clear();
  // Written as a negation so that NaN is turned away along with zero and negative values.
  if (!(seconds > 0)) return;
  // Damping is worked out for one step length, so it is renewed only when the length differs from
  // the last one.
  if (seconds != s.dampingStep) {
    s.dampingStep = seconds;
    s.bodies.ForEach([&](std::uint32_t, BodyRecord& b) { s.UpdateDamping(b); });
  }
  s.ForgetStaleTriggerPoints();
  s.movedBodies.clear();  // the step renews their boxes
  ++s.movedRound;
  // With 0 substeps Bullet makes one step of exactly this length and carries no remainder over.
  s.world.stepSimulation(seconds, 0);
  // Satellites follow their body once the step has moved it; a sleeping body's are left where they
  // are.
  for (std::uint32_t slot : s.satelliteBodies) {
    BodyRecord& b = *s.bodies.At(slot);
    if (b.object->isActive()) s.MoveSatellites(b);
  }
  // Statics woken for this step go back to sleep after it, and the list starts empty for the next.
  for (btCollisionObject* o : s.awakeStatics) o->forceActivationState(ISLAND_SLEEPING);
  s.awakeStatics.clear();
  s.CollectTouches();
  s.EmitEvents();
}

// The span looks into the State's own list, so it holds only until the next Step clears that list.
std::span<const ContactEvent> PhysicsWorld::Events() const {
  return state_.made() ? std::span<const ContactEvent>(state_->events) : std::span<const ContactEvent>{};
}

}  // namespace zs::physics
