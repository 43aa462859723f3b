// Which pairs Bullet may collide, how their materials combine, and the
// trigger and collision events after each step.

#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/world_state.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <bit>

namespace zs::physics {
namespace {

constexpr float kContactOffset = 0.01f;  // metres: solid colliders this close touch
constexpr float kSlidingSpeed = 0.05f;   // m/s: faster contacts use dynamic friction

PhysicsWorld::State* WorldOfShape(const btCollisionShape* shape) {
  return static_cast<PhysicsWorld::State*>(shape->getUserPointer());
}

// Compound children are filtered one by one: a body's colliders may have different layers and ignores.
bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
  PhysicsWorld::State* world = WorldOfShape(a);
  if (!world || world != WorldOfShape(b)) return true;
  int sa = world->SlotOfShape(a), sb = world->SlotOfShape(b);
  return sa < 0 || sb < 0 || world->CollidersCollide(sa, sb);
}

float Combine(float a, float b, CombineMode mode) {
  switch (mode) {
    case CombineMode::Average: return 0.5f * (a + b);
    case CombineMode::Minimum: return std::min(a, b);
    case CombineMode::Multiply: return a * b;
    case CombineMode::Maximum: return std::max(a, b);
  }
  return a;
}

// The collider behind one side of a contact. Triangles of a mesh come as
// temporary shapes, so the object's own shape answers for them.
const ColliderRecord* ColliderOfWrapper(PhysicsWorld::State& world, const btCollisionObjectWrapper* w) {
  int slot = world.SlotOfShape(w->getCollisionShape());
  if (slot < 0) slot = world.SlotOfObject(w->getCollisionObject(), -1);
  return slot < 0 ? nullptr : world.colliders.At(static_cast<std::uint32_t>(slot));
}

btVector3 VelocityAt(const btCollisionObject* o, const btVector3& point) {
  const btRigidBody* body = btRigidBody::upcast(o);
  return body ? body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}

bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
  const ObjectInfo* info = InfoOf(w0->getCollisionObject());
  if (!info || !info->world) return false;
  const ColliderRecord* a = ColliderOfWrapper(*info->world, w0);
  const ColliderRecord* b = ColliderOfWrapper(*info->world, w1);
  if (!a || !b) return false;
  const Material& ma = a->material;
  const Material& mb = b->material;
  btVector3 relative = VelocityAt(w0->getCollisionObject(), cp.getPositionWorldOnA()) -
                       VelocityAt(w1->getCollisionObject(), cp.getPositionWorldOnB());
  btVector3 tangential = relative - cp.m_normalWorldOnB * relative.dot(cp.m_normalWorldOnB);
  bool sliding = tangential.length2() > kSlidingSpeed * kSlidingSpeed;
  CombineMode friction = std::max(ma.frictionCombine, mb.frictionCombine);
  cp.m_combinedFriction = sliding ? Combine(ma.dynamicFriction, mb.dynamicFriction, friction)
                                  : Combine(ma.staticFriction, mb.staticFriction, friction);
  cp.m_combinedRestitution = Combine(ma.bounciness, mb.bounciness, std::max(ma.bounceCombine, mb.bounceCombine));
  return true;
}

bool TouchLess(const TouchPair& x, const TouchPair& y) {
  return x.key != y.key ? x.key < y.key : x.trigger < y.trigger;
}
bool SamePair(const TouchPair& x, const TouchPair& y) { return x.key == y.key && x.trigger == y.trigger; }

}  // namespace

void InstallBulletCallbacks() {
  gContactAddedCallback = CombineMaterials;
  gCompoundChildShapePairCallback = ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = ChildPairAllowed;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  // Most pairs end on the flags alone (the hot case: kinematic bodies moving over static ground).
  constexpr int kStill = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;
  int f0 = o0->getCollisionFlags(), f1 = o1->getCollisionFlags();
  if ((f0 & kStill) && (f1 & kStill)) {
    // Kinematic and static solids do not touch each other (nothing would respond); triggers see them.
    if (!((f0 | f1) & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
    if ((f0 & kStill) == btCollisionObject::CF_STATIC_OBJECT && (f1 & kStill) == btCollisionObject::CF_STATIC_OBJECT)
      return false;  // static with static
  }
  const ObjectInfo* a = InfoOf(o0);
  const ObjectInfo* b = InfoOf(o1);
  if (!a || !b) return true;
  if (a->body >= 0 && a->body == b->body) return false;
  int ca = state.SlotOfObject(o0, -1), cb = state.SlotOfObject(o1, -1);
  return ca < 0 || cb < 0 || state.CollidersCollide(ca, cb);
}

// Bullet keeps contact points from earlier steps while they stay within
// reach; with nothing pushing a trigger's pair apart, those points linger
// deep inside long after the shapes parted. Pairs the coming step looks at
// again start afresh; sleeping pairs keep their points.
void PhysicsWorld::State::ForgetStaleTriggerPoints() {
  int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    if ((a->isActive() || b->isActive()) && (!a->hasContactResponse() || !b->hasContactResponse()))
      m->clearManifold();
  }
}

void PhysicsWorld::State::CollectTouches() {
  touches.clear();
  int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int n = m->getNumContacts();
    if (n == 0) continue;
    const btManifoldPoint& first = m->getContactPoint(0);
    int s0 = SlotOfObject(m->getBody0(), first.m_index0);
    int s1 = SlotOfObject(m->getBody1(), first.m_index1);
    if (s0 < 0 || s1 < 0 || s0 == s1) continue;
    const ColliderRecord& c0 = *colliders.At(static_cast<std::uint32_t>(s0));
    const ColliderRecord& c1 = *colliders.At(static_cast<std::uint32_t>(s1));

    TouchPair t;
    t.trigger = c0.trigger || c1.trigger;
    t.asleep = !m->getBody0()->isActive() && !m->getBody1()->isActive();
    float reach = t.trigger ? 0.0f : kContactOffset;
    bool flip = s1 < s0;  // a is the lower slot; Bullet's normal points from body 1 to body 0
    t.key = PairKey(static_cast<std::uint32_t>(s0), static_cast<std::uint32_t>(s1));
    t.a = colliders.HandleAt(static_cast<std::uint32_t>(flip ? s1 : s0));
    t.b = colliders.HandleAt(static_cast<std::uint32_t>(flip ? s0 : s1));
    for (int k = 0; k < n && t.pointCount < kMaxEventContacts; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      if (p.getDistance() > reach) continue;
      ContactPoint& out = t.points[static_cast<std::size_t>(t.pointCount++)];
      out.point = ToVec((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
      out.normal = ToVec(flip ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
      out.separation = p.getDistance();
    }
    if (t.pointCount > 0) touches.push_back(t);
  }
  std::sort(touches.begin(), touches.end(), TouchLess);
  // One pair may come from several manifolds: merge their points.
  std::size_t out = 0;
  for (std::size_t i = 0; i < touches.size(); ++i) {
    if (out > 0 && SamePair(touches[out - 1], touches[i])) {
      TouchPair& into = touches[out - 1];
      into.asleep = into.asleep && touches[i].asleep;
      for (int k = 0; k < touches[i].pointCount && into.pointCount < kMaxEventContacts; ++k)
        into.points[static_cast<std::size_t>(into.pointCount++)] = touches[i].points[static_cast<std::size_t>(k)];
    } else {
      touches[out++] = touches[i];
    }
  }
  touches.resize(out);
}

void PhysicsWorld::State::EmitEvents() {
  auto emit = [&](const TouchPair& t, int phase) {  // phase 0 enter, 1 stay, 2 exit
    ContactEvent e;
    auto base = t.trigger ? ContactEventType::TriggerEnter : ContactEventType::CollisionEnter;
    e.type = static_cast<ContactEventType>(static_cast<int>(base) + phase);
    e.a = t.a;
    e.b = t.b;
    e.userA = colliders.Get(t.a)->userId;
    e.userB = colliders.Get(t.b)->userId;
    if (phase != 2) {
      e.pointCount = t.pointCount;
      e.points = t.points;
    }
    events.push_back(e);
  };
  std::size_t i = 0, j = 0;
  while (i < touches.size() || j < previousTouches.size()) {
    if (j == previousTouches.size() || (i < touches.size() && TouchLess(touches[i], previousTouches[j]))) {
      emit(touches[i++], 0);
    } else if (i == touches.size() || TouchLess(previousTouches[j], touches[i])) {
      emit(previousTouches[j++], 2);
    } else {
      // A resting body asleep sends no stay: a heap of sleeping bodies costs no callbacks.
      if (!touches[i].asleep || touches[i].trigger) emit(touches[i], 1);
      ++i;
      ++j;
    }
  }
  std::swap(touches, previousTouches);
}

void PhysicsWorld::State::ForgetTouches(std::uint32_t slot) {
  std::erase_if(previousTouches, [&](const TouchPair& t) { return t.a.index == slot || t.b.index == slot; });
}

}  // namespace zs::physics
