#pragma once
// The plain data of the physics world: handles, definitions of colliders,
// bodies and joints, query results and contact events. Units are metres,
// seconds, kilograms and degrees; space is the engine's (Y up, +Z forward).

#include "engine/core/math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace zs::physics {

// ---- Handles ----

// A generation-checked handle: once its target is destroyed it stops being
// valid, even after the slot is reused. The default value is the null handle.
template <class Tag>
struct Handle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 only in the null handle

  explicit operator bool() const { return generation != 0; }
  friend bool operator==(Handle, Handle) = default;
};
using ColliderId = Handle<struct ColliderTag>;
using BodyId = Handle<struct BodyTag>;
using JointId = Handle<struct JointTag>;

// ---- Layers ----

inline constexpr int kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr std::uint32_t LayerBit(int layer) { return 1u << layer; }

// ---- Placement ----

struct Pose {
  Vector3 position{0.0f};
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// ---- Shapes ----

enum class Axis : std::uint8_t { X, Y, Z };

struct BoxShape {
  Vector3 size{1.0f};  // full size along each axis
};
struct SphereShape {
  float radius = 0.5f;
};
struct CapsuleShape {
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included; never below 2 × radius
  Axis axis = Axis::Y;
};

// Triangles are index triples; a face is seen from the side its
// cross(b - a, c - a) points to. Rays and casts pass through the back side.
struct TriangleMesh {
  std::vector<Vector3> vertices;
  std::vector<std::uint32_t> indices;
};
struct MeshShape {
  std::shared_ptr<const TriangleMesh> mesh;
  Vector3 scale{1.0f};
  // The convex hull of the vertices: solid, and allowed on dynamic bodies.
  // A non-convex mesh is a surface for static and kinematic objects.
  bool convex = false;
};

using Shape = std::variant<BoxShape, SphereShape, CapsuleShape, MeshShape>;

// ---- Materials ----

// When two colliders combine differently, the later mode in this list wins.
enum class CombineMode : std::uint8_t { Average, Minimum, Multiply, Maximum };

struct Material {
  float staticFriction = 0.6f;   // while the surfaces do not slide
  float dynamicFriction = 0.6f;  // while they slide
  float bounciness = 0.0f;       // 0 stops, 1 bounces back at full speed
  CombineMode frictionCombine = CombineMode::Average;
  CombineMode bounceCombine = CombineMode::Average;

  friend bool operator==(const Material&, const Material&) = default;
};

// ---- Definitions ----

struct ColliderDef {
  Shape shape = BoxShape{};
  Vector3 centre{0.0f};  // of the shape, in the collider's own frame
  BodyId body;           // null: a static collider
  Pose pose;             // world pose when static, else relative to the body's pose
  int layer = 0;         // 0 to 31
  bool isTrigger = false;
  bool enabled = true;
  Material material;
  std::uint64_t userId = 0;  // opaque to physics; events and lookups hand it back
};

struct BodyDef {
  Pose pose;
  float mass = 1.0f;           // kilograms, above 0
  float drag = 0.0f;           // per second: each step scales velocity by 1 / (1 + drag × step)
  float angularDrag = 0.05f;   // the same for angular velocity
  bool kinematic = false;      // moved by its pose only, pushes dynamic bodies
  bool useGravity = true;
  glm::bvec3 freezeRotation{false};  // about the world axes
  std::uint64_t userId = 0;
};

// A ball-and-socket joint with a twist limit about `axis` and swing limits,
// for ragdoll bones. Anchor and axes are in the body's own frame; the
// connected body keeps the placement relative to the body it had when the
// joint was made. Limits are degrees.
struct JointDef {
  BodyId body;
  BodyId connectedBody;  // null: the world
  Vector3 anchor{0.0f};
  Vector3 axis{1.0f, 0.0f, 0.0f};       // twist axis
  Vector3 swingAxis{0.0f, 1.0f, 0.0f};  // swing 1 turns about it; swing 2 about axis × swingAxis
  float lowTwistLimit = -20.0f;
  float highTwistLimit = 70.0f;
  float swing1Limit = 40.0f;
  float swing2Limit = 40.0f;
  bool enableCollision = false;  // between the two bodies
};

// ---- Forces ----

enum class ForceMode : std::uint8_t {
  Force,          // newtons, spread over the next step
  Acceleration,   // metres per second², spread over the next step, mass ignored
  Impulse,        // newton-seconds, at once
  VelocityChange  // metres per second, at once, mass ignored
};

// ---- Queries ----

enum class TriggerInteraction : std::uint8_t { Collide, Ignore };

struct QueryFilter {
  std::uint32_t layers = kAllLayers;
  TriggerInteraction triggers = TriggerInteraction::Collide;
};

// Longest distance a query travels; longer (or infinite) requests are cut to it.
inline constexpr float kMaxQueryDistance = 100000.0f;

struct RaycastHit {
  ColliderId collider;
  BodyId body;  // the collider's body, null for a static collider
  Vector3 point{0.0f};
  Vector3 normal{0.0f};  // of the surface hit, facing the query
  float distance = 0.0f;  // from the query's start; for casts, how far the shape moved
};

// ---- Contact events ----

enum class ContactEventType : std::uint8_t {
  TriggerEnter,
  TriggerStay,
  TriggerExit,
  CollisionEnter,
  CollisionStay,
  CollisionExit
};

struct ContactPoint {
  Vector3 point{0.0f};
  Vector3 normal{0.0f};     // from collider b toward collider a
  float separation = 0.0f;  // negative while the two overlap
};

inline constexpr int kMaxEventContacts = 4;

// One pair of colliders after a step. Exit events carry no contact points.
struct ContactEvent {
  ContactEventType type = ContactEventType::TriggerEnter;
  ColliderId a, b;
  std::uint64_t userA = 0, userB = 0;
  int pointCount = 0;
  std::array<ContactPoint, kMaxEventContacts> points{};
};

}  // namespace zs::physics
