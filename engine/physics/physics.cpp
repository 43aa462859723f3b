/*
 * Forwards game code's physics calls to the current PhysicsSystem and turns what its world answers
 * into components. A query builds a filter from the layer mask and trigger choice, runs in the
 * world on plain handles, and has those handles looked up as colliders and rigidbodies before it
 * returns. The system is fetched anew on each call and may be null: queries then find nothing and
 * setters do nothing. Calls that return a vector run the fixed-buffer versions repeatedly until
 * the buffer is large enough, and those share scratch storage that lives between calls.
 */
#include "engine/physics/physics.h"

#include "engine/physics/physics_system.h"

#include <bit>

namespace zs {

// The rigidbody goes first, so a hit on a child collider of a body gives the body's transform, not
// the child's. Null when neither reference leads to a component.
Transform* RaycastHit::transform() const {
  if (Rigidbody* rb = rigidbody.get()) return &rb->transform();
  if (Collider* c = collider.get()) return &c->transform();
  return nullptr;
}

namespace Physics {
namespace {

// UseGlobal is settled here, at the time of the call, so a change to queriesHitTriggers affects
// the next query. The mask keeps its bits when made unsigned: -1 becomes 0xFFFFFFFF, every layer.
physics::QueryFilter FilterOf(int layerMask, QueryTriggerInteraction triggers) {
  bool hit = triggers == QueryTriggerInteraction::Collide ||
             (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  return {std::bit_cast<std::uint32_t>(layerMask),
          hit ? physics::TriggerInteraction::Collide : physics::TriggerInteraction::Ignore};
}

RaycastHit HitOf(const PhysicsSystem& s, const physics::RaycastHit& h) {
  RaycastHit hit;
  hit.point = h.point;
  hit.normal = h.normal;
  hit.distance = h.distance;
  hit.collider = s.ColliderOf(h.collider);
  hit.rigidbody = s.BodyOf(h.body);
  return hit;
}

// The world's results before they become the components' (reused: no allocation once grown).
template <class T>
std::vector<T>& Scratch(std::size_t size) {
  // One vector per T, shared by all callers and never shrunk. A caller must be done with its
  // contents before anything asks for the same T again, since that may overwrite or reallocate it.
  // It can be longer than the size asked for.
  static std::vector<T> scratch;
  if (scratch.size() < size) scratch.resize(size);
  return scratch;
}

// Fills a buffer that grows until what fill(span) writes leaves room to spare,
// so that nothing was left out.
template <class T, class Fill>
std::vector<T> Everything(Fill&& fill) {
  std::vector<T> out(64);
  for (;;) {
    auto n = static_cast<std::size_t>(fill(std::span<T>(out)));
    // A full buffer can't be told from one that was too small, so it counts as too small. With
    // exactly 64 results the first pass returns 64, the size doubles to 128, and the second pass
    // returns 64 and is trimmed to that. Each pass starts over, so fill must be repeatable.
    if (n < out.size()) {
      out.resize(n);
      return out;
    }
    out.resize(out.size() * 2);
  }
}

}  // namespace

Vector3 gravity() {
  PhysicsSystem* s = PhysicsSystem::Current();
  // Without a system this gives the same default that a new world starts with.
  return s ? s->world().gravity() : Vector3{0.0f, -9.81f, 0.0f};
}

void set_gravity(Vector3 metresPerSecond2) {
  if (PhysicsSystem* s = PhysicsSystem::Current()) s->world().SetGravity(metresPerSecond2);
}

// ---- Rays ----

bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  RaycastHit unused;
  return Raycast(origin, direction, unused, maxDistance, layerMask, triggers);
}

bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers) {
  PhysicsSystem* s = PhysicsSystem::Current();
  physics::RaycastHit h;
  // On a miss hitInfo keeps whatever the caller had in it.
  if (!s || !s->world().Raycast(origin, direction, maxDistance, h, FilterOf(layerMask, triggers))) return false;
  hitInfo = HitOf(*s, h);
  return true;
}

bool Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  return Raycast(ray.origin, ray.direction, hitInfo, maxDistance, layerMask, triggers);
}

int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int layerMask,
                    QueryTriggerInteraction triggers) {
  PhysicsSystem* s = PhysicsSystem::Current();
  if (!s) return 0;
  std::vector<physics::RaycastHit>& hits = Scratch<physics::RaycastHit>(results.size());
  // The span is cut to results.size(), not the scratch's own size: after an earlier call grew it
  // to 128, a caller with room for 10 must still get at most 10, or the loop below would write
  // past results.
  int n = s->world().RaycastAll(ray.origin, ray.direction, maxDistance, {hits.data(), results.size()},
                                FilterOf(layerMask, triggers));
  for (int i = 0; i < n; ++i) results[static_cast<std::size_t>(i)] = HitOf(*s, hits[static_cast<std::size_t>(i)]);
  return n;
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  // Without a system the first pass returns 0, which ends the loop with an empty vector.
  return Everything<RaycastHit>(
      [&](std::span<RaycastHit> out) { return RaycastNonAlloc(ray, out, maxDistance, layerMask, triggers); });
}

std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                   QueryTriggerInteraction triggers) {
  return RaycastAll(Ray(origin, direction), maxDistance, layerMask, triggers);
}

bool Linecast(Vector3 start, Vector3 end, int layerMask, QueryTriggerInteraction triggers) {
  RaycastHit unused;
  return Linecast(start, end, unused, layerMask, triggers);
}

bool Linecast(Vector3 start, Vector3 end, RaycastHit& hitInfo, int layerMask, QueryTriggerInteraction triggers) {
  // The distance limit is the segment's own length, so nothing beyond end counts. From (0,0,0) to
  // (0,3,4) the limit is 5, and the direction is handed on unnormalised, also 5 long.
  return Raycast(start, end - start, hitInfo, glm::length(end - start), layerMask, triggers);
}

// ---- Casts ----

bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hitInfo, float maxDistance, int layerMask,
                QueryTriggerInteraction triggers) {
  PhysicsSystem* s = PhysicsSystem::Current();
  physics::RaycastHit h;
  if (!s || !s->world().SphereCast(origin, radius, direction, maxDistance, h, FilterOf(layerMask, triggers)))
    return false;
  hitInfo = HitOf(*s, h);
  return true;
}

bool SphereCast(const Ray& ray, float radius, RaycastHit& hitInfo, float maxDistance, int layerMask,
                QueryTriggerInteraction triggers) {
  return SphereCast(ray.origin, radius, ray.direction, hitInfo, maxDistance, layerMask, triggers);
}

bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hitInfo,
                 float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  PhysicsSystem* s = PhysicsSystem::Current();
  physics::RaycastHit h;
  if (!s ||
      !s->world().CapsuleCast(point1, point2, radius, direction, maxDistance, h, FilterOf(layerMask, triggers)))
    return false;
  hitInfo = HitOf(*s, h);
  return true;
}

// ---- Overlaps ----

int OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results, int layerMask,
                          QueryTriggerInteraction triggers) {
  PhysicsSystem* s = PhysicsSystem::Current();
  if (!s) return 0;
  std::vector<physics::ColliderId>& found = Scratch<physics::ColliderId>(results.size());
  int n = s->world().OverlapSphere(position, radius, {found.data(), results.size()}, FilterOf(layerMask, triggers));
  // The slots of results from n on are left untouched, so callers must read no further than the
  // returned count.
  for (int i = 0; i < n; ++i) results[static_cast<std::size_t>(i)] = s->ColliderOf(found[static_cast<std::size_t>(i)]);
  return n;
}

std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int layerMask, QueryTriggerInteraction triggers) {
  return Everything<Collider*>(
      [&](std::span<Collider*> out) { return OverlapSphereNonAlloc(position, radius, out, layerMask, triggers); });
}

bool CheckCapsule(Vector3 start, Vector3 end, float radius, int layerMask, QueryTriggerInteraction triggers) {
  PhysicsSystem* s = PhysicsSystem::Current();
  return s && s->world().CheckCapsule(start, end, radius, FilterOf(layerMask, triggers));
}

// ---- Who collides ----

void IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (PhysicsSystem* s = PhysicsSystem::Current()) s->world().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool GetIgnoreLayerCollision(int layer1, int layer2) {
  PhysicsSystem* s = PhysicsSystem::Current();
  return s && s->world().GetIgnoreLayerCollision(layer1, layer2);
}

void IgnoreCollision(Collider& collider1, Collider& collider2, bool ignore) {
  // Goes through the system, not straight to the world as the layer version does, because the
  // arguments are components and the world knows colliders by handle.
  if (PhysicsSystem* s = PhysicsSystem::Current()) s->Ignore(collider1, collider2, ignore);
}

bool GetIgnoreCollision(Collider& collider1, Collider& collider2) {
  PhysicsSystem* s = PhysicsSystem::Current();
  return s && s->Ignored(collider1, collider2);
}

void SyncTransforms() {
  if (PhysicsSystem* s = PhysicsSystem::Current()) s->SyncTransforms();
}

}  // namespace Physics
}  // namespace zs
