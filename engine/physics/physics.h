#pragma once
// Physics queries and settings for game code, under the names its scripts
// use. Queries never report a collider that contains where they start, hit
// triggers unless told otherwise (QueryTriggerInteraction), and see colliders
// where the last physics step (or SyncTransforms) put them, newly enabled
// ones where they were enabled. Multi-hit results are nearest first. The
// *NonAlloc forms write into the caller's buffer and allocate nothing.
// Without a PhysicsSystem every query misses.

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

#include <array>
#include <span>
#include <vector>

namespace zs {

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };
BOOST_DESCRIBE_ENUM(QueryTriggerInteraction, UseGlobal, Ignore, Collide)

struct RaycastHit {
  Vector3 point{0.0f};
  Vector3 normal{0.0f};  // of the surface hit
  float distance = 0;    // metres from the start (for casts, how far the shape went)
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  // the collider's body, if it has one
  // The body's transform, else the collider's; null once the collider is gone.
  Transform* transform() const;
};

struct ContactPoint {
  Vector3 point{0.0f};
  Vector3 normal{0.0f};  // from the other collider toward this one
  float separation = 0;  // negative while they overlap
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

// What OnCollisionEnter/Stay/Exit hands a component: the other side of the contact.
class Collision {
 public:
  Collider* collider() const { return collider_.get(); }
  Rigidbody* rigidbody() const { return collider_ ? collider_->attachedRigidbody() : nullptr; }
  GameObject& gameObject() const { return collider_->gameObject(); }
  Transform& transform() const { return collider_->transform(); }
  // Velocity of the other side relative to this one.
  Vector3 relativeVelocity() const { return relativeVelocity_; }
  int contactCount() const { return count_; }
  const ContactPoint& GetContact(int index) const { return contacts_[static_cast<std::size_t>(index)]; }
  std::span<const ContactPoint> contacts() const { return {contacts_.data(), static_cast<std::size_t>(count_)}; }

 private:
  friend class PhysicsSystem;
  Ref<Collider> collider_;
  Vector3 relativeVelocity_{0.0f};
  std::array<ContactPoint, physics::kMaxEventContacts> contacts_{};
  int count_ = 0;
};

namespace Physics {

inline constexpr int kIgnoreRaycastLayer = 1 << 2;
inline constexpr int kDefaultRaycastLayers = ~kIgnoreRaycastLayer;
inline constexpr int kAllLayers = ~0;

// Whether queries with QueryTriggerInteraction::UseGlobal hit triggers.
inline bool queriesHitTriggers = true;

Vector3 gravity();  // metres per second²
void set_gravity(Vector3 metresPerSecond2);

// ---- Rays ----
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::kInfinity,
             int layerMask = kDefaultRaycastLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance = Mathf::kInfinity,
             int layerMask = kDefaultRaycastLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance = Mathf::kInfinity,
             int layerMask = kDefaultRaycastLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Every hit along the ray, nearest first (allocates: hot paths use RaycastNonAlloc).
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::kInfinity,
                                   int layerMask = kDefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::kInfinity,
                                   int layerMask = kDefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// The nearest hits that fit, nearest first; returns how many were written.
int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = Mathf::kInfinity,
                    int layerMask = kDefaultRaycastLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// A ray from start that ends at end.
bool Linecast(Vector3 start, Vector3 end, int layerMask = kDefaultRaycastLayers,
              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Linecast(Vector3 start, Vector3 end, RaycastHit& hitInfo, int layerMask = kDefaultRaycastLayers,
              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// ---- Casts (they miss what the shape starts in) ----
bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hitInfo,
                float maxDistance = Mathf::kInfinity, int layerMask = kDefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool SphereCast(const Ray& ray, float radius, RaycastHit& hitInfo, float maxDistance = Mathf::kInfinity,
                int layerMask = kDefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// A capsule between the centres of its end spheres.
bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hitInfo,
                 float maxDistance = Mathf::kInfinity, int layerMask = kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// ---- Overlaps ----
// Colliders touching or inside the sphere (allocates: hot paths use OverlapSphereNonAlloc).
std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int layerMask = kAllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
int OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results, int layerMask = kAllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool CheckCapsule(Vector3 start, Vector3 end, float radius, int layerMask = kDefaultRaycastLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// ---- Who collides ----
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);
// Both colliders must be in the world; the ignore ends when either leaves it.
void IgnoreCollision(Collider& collider1, Collider& collider2, bool ignore = true);
bool GetIgnoreCollision(Collider& collider1, Collider& collider2);

// Hands placements changed since the last physics step to the world now.
void SyncTransforms();

}  // namespace Physics

}  // namespace zs
