// Ray, shape-cast and overlap queries. Candidates come from Bullet's
// broadphase; rays are then solved per collider (collider_shape.cpp), casts
// and overlaps by Bullet's narrow phase, filtered per collider.

#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/world_state.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace zs::physics {
namespace {

using State = PhysicsWorld::State;

// A usable query direction and length, or false when the query can hit nothing.
bool Segment(Vector3 origin, Vector3 direction, float maxDistance, btVector3& unit, float& length) {
  // Writing the test as !(maxDistance > 0) turns away NaN as well as zero and negative lengths. An
  // infinite length passes here and is cut below.
  if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0)) return false;
  float l = glm::length(direction);
  // Too short to give a direction: dividing by a length near zero would blow up. NaN fails this
  // comparison too.
  if (!(l > 1e-6f)) return false;
  unit = ToBt(direction / l);
  // The cap keeps the ray's end point finite when the caller asks for an infinite distance. From
  // here on lengths are in world units along `unit`.
  length = std::min(maxDistance, kMaxQueryDistance);
  return true;
}

// What a query may report, tested twice: first per Bullet object, to drop candidates cheaply, then
// per collider slot, since one compound object can carry several colliders. It also turns a slot
// into the hit given to the caller. It holds a reference to the state, so it must not outlive the
// query.
struct Filter {
  // Every query starts here, so that it sees bodies where they were last put.
  Filter(State& s, QueryFilter f) : state(s), filter(f) { s.RefreshMovedBoxes(); }

  State& state;
  QueryFilter filter;

  // The object's collision group is read as a mask of layers, and must share a bit with the
  // filter. Objects without an ObjectInfo are refused. Passing here does not settle a collider;
  // the slot overload has the last word.
  bool Accepts(const btBroadphaseProxy* proxy) const {
    if (!(std::bit_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & filter.layers)) return false;
    const ObjectInfo* info = InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return info && !(info->trigger && filter.triggers == TriggerInteraction::Ignore);
  }
  // Returns the record so that callers can go on to use it, or null when the collider is filtered
  // out. A negative slot means that no collider was found, and is refused before it can be used as
  // an index.
  const ColliderRecord* Accepts(int slot) const {
    if (slot < 0) return nullptr;
    const ColliderRecord& c = *state.colliders.At(static_cast<std::uint32_t>(slot));
    bool ok = (LayerBit(c.layer) & filter.layers) && !(c.trigger && filter.triggers == TriggerInteraction::Ignore);
    return ok ? &c : nullptr;
  }
  // Needs a slot that is already known to be valid, as it is not checked here. For a collider
  // without a body, hit.body keeps its default value.
  RaycastHit Hit(int slot, const btVector3& point, const btVector3& normal, float distance) const {
    const ColliderRecord& c = *state.colliders.At(static_cast<std::uint32_t>(slot));
    RaycastHit hit;
    hit.collider = state.colliders.HandleAt(static_cast<std::uint32_t>(slot));
    if (c.body >= 0) hit.body = state.bodies.HandleAt(static_cast<std::uint32_t>(c.body));
    hit.point = ToVec(point);
    hit.normal = ToVec(normal);
    hit.distance = distance;
    return hit;
  }
};

// Calls f(slot, world transform) for each collider of a Bullet object.
template <class F>
void ForEachCollider(const State& s, const btCollisionObject* o, F&& f) {
  const btCollisionShape* shape = o->getCollisionShape();
  // An object whose shape is not a compound stands for one collider, placed by the object's own
  // transform.
  if (!shape->isCompound()) {
    f(s.SlotOfShape(shape), o->getWorldTransform());
    return;
  }
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  // Child transforms are relative to the object, so they are multiplied on the right of its world
  // transform to give each collider's world pose.
  for (int i = 0; i < compound->getNumChildShapes(); ++i)
    f(s.SlotOfShape(compound->getChildShape(i)), o->getWorldTransform() * compound->getChildTransform(i));
}

// Walks the colliders along a ray; `sink(slot, distance, normal)` takes each
// hit and returns how far later hits still matter.
template <class Sink>
struct RayWalk final : btBroadphaseRayCallback {
  RayWalk(const Filter& f, const btVector3& o, const btVector3& d, float length, Sink& s)
      : filter(f), origin(o), direction(d), reach(length), sink(s) {
    // Bullet's broadphase reads these fields for its ray against box tests, and its base class
    // leaves filling them to us. A zero component gets a huge inverse in place of a division by
    // zero: direction (0, -1, 0) gives a y inverse of -1 with its sign set, and large positive
    // values for x and z.
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = d[i] == 0 ? BT_LARGE_FLOAT : 1 / d[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // The direction is unit length, so the box test's limit is simply the distance.
    m_lambda_max = length;
  }
  // Returning true keeps the walk going. Boxes do not arrive in order of distance, so the first
  // collider hit need not be the nearest, and it is left to the sink to compare them.
  bool process(const btBroadphaseProxy* proxy) override {
    if (!filter.Accepts(proxy)) return true;
    ForEachCollider(filter.state, static_cast<const btCollisionObject*>(proxy->m_clientObject),
                    [&](int slot, const btTransform& world) {
                      const ColliderRecord* c = filter.Accepts(slot);
                      float distance;
                      btVector3 normal;
                      // `reach` limits the solve for the next collider. If the sink keeps just the
                      // nearest hit and returns 4 on a ray of 10, colliders after it are tried up
                      // to 4. A sink that wants farther hits as well returns the full length.
                      if (c && c->bullet.Raycast(world, origin, direction, reach, distance, normal))
                        reach = sink(slot, distance, normal);
                    });
    return true;
  }
  const Filter& filter;
  btVector3 origin, direction;
  float reach;
  Sink& sink;
};

// `direction` must be unit length, as Segment leaves it, or the end point and the distances handed
// to the sink would not agree.
template <class Sink>
void WalkRay(const Filter& f, const btVector3& origin, const btVector3& direction, float length, Sink& sink) {
  RayWalk<Sink> walk(f, origin, direction, length, sink);
  f.state.broadphase.rayTest(origin, origin + direction * length, walk);
}

// Keeps the nearest accepted hit of a sweep. The base class starts m_closestHitFraction at 1, the
// full length, and hitSlot stays -1 until something counts as a hit.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
  SweepCallback(const Filter& f, const btVector3& d) : filter(f), direction(d) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
  // The returned fraction tells Bullet how far the sweep still matters. A refused hit therefore
  // returns the old value: returning its own would hide colliders behind it.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btCollisionObject* o = r.m_hitCollisionObject;
    bool compound = o->getCollisionShape()->isCompound();
    // One index with two meanings: in a compound it is the child's number, in a single mesh the
    // triangle's. It picks the collider in the first case and the face normal in the second.
    // Without shape info it is -1.
    int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    int slot = filter.state.SlotOfObject(o, compound ? part : -1);
    const ColliderRecord* c = filter.Accepts(slot);
    // A cast misses what it starts in.
    if (!c || r.m_hitFraction <= 0) return m_closestHitFraction;
    const btMatrix3x3& basis = o->getWorldTransform().getBasis();
    // A face whose world normal points along the cast is seen from behind. For a floor with normal
    // (0, 1, 0), a cast going up gives a dot product of 1 and passes through, while one going down
    // gives -1 and hits.
    if (!compound && part >= 0 && (basis * c->bullet.TriangleNormal(part)).dot(direction) > 0)
      return m_closestHitFraction;  // the back of a mesh face
    m_closestHitFraction = r.m_hitFraction;
    hitSlot = slot;
    point = r.m_hitPointLocal;  // Bullet fills in the world point here
    // Bullet may hand over the normal in the object's space, in which case it is rotated to world
    // space first.
    normal = (normalInWorldSpace ? r.m_hitNormalLocal : basis * r.m_hitNormalLocal).normalized();
    return r.m_hitFraction;
  }
  const Filter& filter;
  btVector3 direction;
  int hitSlot = -1;
  btVector3 point{0, 0, 0}, normal{0, 0, 0};
};

// Moves a convex shape in a straight line and reports the nearest hit. `hit` is left untouched
// when the result is false.
bool Sweep(const Filter& f, const btConvexShape& shape, const btTransform& from, Vector3 direction, float maxDistance,
           RaycastHit& hit) {
  btVector3 unit;
  float length;
  if (!Segment(ToVec(from.getOrigin()), direction, maxDistance, unit, length)) return false;
  // Copying `from` keeps the rotation, so the shape slides without turning.
  btTransform to = from;
  to.setOrigin(from.getOrigin() + unit * length);
  SweepCallback callback(f, unit);
  f.state.world.convexSweepTest(&shape, from, to, callback);
  if (callback.hitSlot < 0) return false;
  // Fractions are of the clamped length: 0.25 of a 10 metre sweep is a distance of 2.5, measured
  // along the shape's travel and not from its surface.
  hit = f.Hit(callback.hitSlot, callback.point, callback.normal, callback.m_closestHitFraction * length);
  return true;
}

// Overlaps of a probe shape; `sink(slot)` takes each collider touched.
template <class Sink>
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  // `filter`, `probe` and `sink` are references, so all three must live until contactTest returns.
  OverlapCallback(const Filter& f, const btCollisionObject& p, Sink& s) : filter(f), probe(p), sink(s) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
  // Called per contact point, so one collider can reach the sink several times; a sink that counts
  // must drop the repeats.
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet may put the probe on either side of the pair.
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == &probe ? w1 : w0;
    int slot = filter.state.SlotOfShape(other->getCollisionShape());
    if (slot < 0) slot = filter.state.SlotOfObject(other->getCollisionObject(), -1);  // a mesh triangle
    if (filter.Accepts(slot)) sink(slot);
    return 0;
  }
  const Filter& filter;
  const btCollisionObject& probe;
  Sink& sink;
};

// The probe is a temporary object that is never added to the world. It does not own `shape`, which
// the caller keeps alive during the call.
template <class Sink>
void Overlap(const Filter& f, btCollisionShape& shape, const btTransform& pose, Sink& sink) {
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  OverlapCallback<Sink> callback(f, probe, sink);
  f.state.world.contactTest(&probe, callback);
}

// A capsule between two sphere centres, as Bullet's Y capsule with a pose.
struct CapsuleProbe {
  // Bullet's capsule height leaves out the round ends, so it equals the distance between the
  // centres. Points (-1, 0, 0) and (1, 0, 0) give height 2, a pose at the origin, and a quarter
  // turn taking Y onto X.
  CapsuleProbe(Vector3 p1, Vector3 p2, float radius)
      : shape(radius, glm::length(p2 - p1)), pose(btQuaternion::getIdentity(), ToBt((p1 + p2) * 0.5f)) {
    btVector3 axis = ToBt(p2 - p1);
    // With the two centres together there is no axis to normalise; the identity rotation stays and
    // the capsule is in effect a sphere.
    if (axis.length2() > 1e-12f) pose.setRotation(shortestArcQuat(btVector3(0, 1, 0), axis.normalized()));
  }
  btCapsuleShape shape;
  btTransform pose;
};

// Infinity and NaN are refused along with zero and negative radii.
bool ValidRadius(float radius) { return std::isfinite(radius) && radius > 0; }

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                           QueryFilter filter) const {
  btVector3 unit;
  float length;
  if (!Segment(origin, direction, maxDistance, unit, length)) return false;
  int best = -1;
  float bestDistance = length;
  btVector3 bestNormal;
  auto nearest = [&](int slot, float distance, const btVector3& normal) {
    // `best < 0` lets in a first hit at exactly the full length, which the strict comparison would
    // refuse. Of equal distances the first one found stays.
    if (distance < bestDistance || best < 0) {
      best = slot;
      bestDistance = distance;
      bestNormal = normal;
    }
    return bestDistance;
  };
  // Built after the input checks, so a query that can hit nothing does not touch the state.
  Filter f{*state_, filter};
  btVector3 from = ToBt(origin);
  WalkRay(f, from, unit, length, nearest);
  if (best < 0) return false;
  hit = f.Hit(best, from + unit * bestDistance, bestNormal, bestDistance);
  return true;
}

int PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::span<RaycastHit> hits,
                             QueryFilter filter) const {
  btVector3 unit;
  float length;
  // The empty check also protects the sink below, which reads hits[count - 1] once count equals
  // the buffer's size.
  if (hits.empty() || !Segment(origin, direction, maxDistance, unit, length)) return 0;
  Filter f{*state_, filter};
  btVector3 from = ToBt(origin);
  std::size_t count = 0;
  // Kept sorted as they come; once the buffer is full, farther hits drop out.
  auto insert = [&](int slot, float distance, const btVector3& normal) {
    if (count == hits.size() && distance >= hits[count - 1].distance) return length;
    // upper_bound puts a hit behind those of equal distance, so ties stay in the order found.
    auto at = std::upper_bound(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(count), distance,
                               [](float d, const RaycastHit& h) { return d < h.distance; });
    // The shift makes room at `at`, and in a full buffer it overwrites the farthest hit. With 2,
    // 5, 9 in a buffer of three, a hit at 4 moves 5 to the last place and leaves 2, 4, 5.
    if (count < hits.size()) ++count;
    std::move_backward(at, hits.begin() + static_cast<std::ptrdiff_t>(count) - 1,
                       hits.begin() + static_cast<std::ptrdiff_t>(count));
    *at = f.Hit(slot, from + unit * distance, normal, distance);
    // The whole ray still matters, since nearer and farther hits may both have a place in the
    // buffer.
    return length;
  };
  WalkRay(f, from, unit, length, insert);
  return static_cast<int>(count);
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, RaycastHit& hit,
                              QueryFilter filter) const {
  // Only the radius is checked here; Segment, called by Sweep, checks the origin and direction.
  if (!ValidRadius(radius)) return false;
  btSphereShape sphere(radius);
  return Sweep(Filter{*state_, filter}, sphere, btTransform(btQuaternion::getIdentity(), ToBt(origin)), direction,
               maxDistance, hit);
}

bool PhysicsWorld::CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, float maxDistance,
                               RaycastHit& hit, QueryFilter filter) const {
  // The points are checked before the probe is built, because its height, pose and rotation are
  // worked out from them.
  if (!ValidRadius(radius) || !Finite(point1) || !Finite(point2)) return false;
  CapsuleProbe capsule(point1, point2, radius);
  return Sweep(Filter{*state_, filter}, capsule.shape, capsule.pose, direction, maxDistance, hit);
}

int PhysicsWorld::OverlapSphere(Vector3 centre, float radius, std::span<ColliderId> colliders,
                                QueryFilter filter) const {
  if (colliders.empty() || !ValidRadius(radius) || !Finite(centre)) return 0;
  Filter f{*state_, filter};
  std::size_t count = 0;
  // Drops repeats by searching what is written so far. Once the buffer is full, further colliders
  // are ignored, so a result equal to the buffer's size may mean there were more. The order is the
  // one Bullet reports, not by distance.
  auto add = [&](int slot) {
    ColliderId id = f.state.colliders.HandleAt(static_cast<std::uint32_t>(slot));
    auto end = colliders.begin() + static_cast<std::ptrdiff_t>(count);
    if (count < colliders.size() && std::find(colliders.begin(), end, id) == end) colliders[count++] = id;
  };
  btSphereShape sphere(radius);
  Overlap(f, sphere, btTransform(btQuaternion::getIdentity(), ToBt(centre)), add);
  return static_cast<int>(count);
}

bool PhysicsWorld::CheckCapsule(Vector3 point1, Vector3 point2, float radius, QueryFilter filter) const {
  if (!ValidRadius(radius) || !Finite(point1) || !Finite(point2)) return false;
  bool found = false;
  // Any accepted contact is enough, so repeats do no harm and the slot is not needed.
  auto any = [&](int) { found = true; };
  CapsuleProbe capsule(point1, point2, radius);
  Overlap(Filter{*state_, filter}, capsule.shape, capsule.pose, any);
  return found;
}

}  // namespace zs::physics
