/*
 * Turns a shape description into a Bullet shape, and answers rays, volume and triangle normals
 * from sizes kept beside it. Set resizes the Bullet shape in place when kind and axis allow;
 * otherwise Build makes a new one and then calls Resize for its sizes. kind_ tells which of the
 * kept values are valid, so it must change together with shape_. Raycast works in the shape's own
 * frame and turns only the normal back to the world.
 */
#include "engine/physics/internal/collider_shape.h"

#include "engine/core/log.h"
#include "engine/physics/internal/bullet_math.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>

namespace zs::physics {
namespace {

constexpr float kMinSize = 1e-3f;     // metres: smaller sizes are raised to this
constexpr float kHullMargin = 0.01f;  // rounding of hull edges, taken from inside the hull
// Below this a ray counts as parallel to a face. RayCapsule compares it with a squared length, the
// others with a plain component.
constexpr float kParallel = 1e-8f;

// Sizes from scene data: never NaN, negative or zero.
float ValidSize(float value, const char* what) {
  if (!std::isfinite(value)) {
    Log::Errorf("physics: collider {} is not a number; using {} m", what, kMinSize);
    return kMinSize;
  }
  // A size of -2 becomes 2, and 0 becomes 0.001.
  return std::max(std::fabs(value), kMinSize);
}

// A capsule whose size can change while Bullet holds it: Bullet's own keeps
// its margin (which is its radius) from construction.
class ResizableCapsule final : public btCapsuleShape {
 public:
  // Sets only the axis, so Resize must follow before the shape is used, as Build does.
  explicit ResizableCapsule(int axis) { m_upAxis = axis; }
  void Resize(float radius, float halfHeight) {
    btVector3 dims(radius, radius, radius);
    // Half the distance between the cap centres; the caps add the radius beyond it.
    dims[m_upAxis] = halfHeight;
    m_implicitShapeDimensions = dims;
    m_collisionMargin = radius;
  }
};

void ResizeBox(btBoxShape& box, const btVector3& halfExtents) {
  // The margin is settled first because Bullet stores a box as its half extents less the margin.
  // At half extents of 0.5 and a margin of 0.04 it stores 0.46, and the outer size stays 0.5.
  box.setSafeMargin(halfExtents);
  box.setImplicitShapeDimensions(halfExtents - btVector3(box.getMargin(), box.getMargin(), box.getMargin()));
}

// Entry of a ray (origin outside) into a sphere at the origin.
bool RaySphere(const btVector3& o, const btVector3& d, float r, float& t) {
  // Solves t² + 2bt + c = 0, which holds only for a direction of unit length. From (-3, 0, 0)
  // along +X at radius 1: b = -3, c = 8, disc = 1, so t = 2.
  float b = o.dot(d);
  float c = o.length2() - r * r;
  // Refuses a start inside the sphere or a ray heading away from its centre. A start on the
  // surface heading inward still hits, at 0.
  if (c < 0 || b > 0) return false;
  float disc = b * b - c;
  if (disc < 0) return false;
  t = std::max(0.0f, -b - std::sqrt(disc));
  return true;
}

bool RayBox(const btVector3& o, const btVector3& d, const btVector3& h, float& t, btVector3& n) {
  // A start strictly inside is no hit; one on a face goes on to the slab test.
  if (std::fabs(o.x()) < h.x() && std::fabs(o.y()) < h.y() && std::fabs(o.z()) < h.z()) return false;
  float enter = -SIMD_INFINITY, exit = SIMD_INFINITY;
  int axis = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces can only miss if it starts outside them, and dividing
    // by d[i] would blow up.
    if (std::fabs(d[i]) < kParallel) {
      if (std::fabs(o[i]) > h[i]) return false;
      continue;
    }
    float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    // The ray is in the box once it has entered all three slabs, so the latest entry gives both
    // the distance and the face. With half extents 1, from (-3, 0.5, 0) along +X, enter is 2, exit
    // 4 and the normal (-1, 0, 0).
    if (t1 > enter) {
      enter = t1;
      axis = i;
    }
    exit = std::min(exit, t2);
  }
  // Entering one slab after leaving another is a miss; a negative entry lies behind the start.
  if (enter > exit || enter < 0) return false;
  t = enter;
  n.setZero();
  n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
  return true;
}

bool RayCapsule(const btVector3& o, const btVector3& d, float r, float hh, int axis, float& t, btVector3& n) {
  btVector3 onAxis(0, 0, 0);
  // The nearest point of the core segment: a start closer to it than the radius is inside the
  // capsule and gives no hit.
  onAxis[axis] = std::clamp(o[axis], -hh, hh);
  if ((o - onAxis).length2() < r * r) return false;
  btVector3 o2 = o, d2 = d;
  // Without the axis component the side wall is a circle. The shortened direction is no longer of
  // unit length, hence the division by a below. A ray along the axis has a near 0 and can only
  // meet the caps.
  o2[axis] = 0;
  d2[axis] = 0;
  float a = d2.length2();
  if (a > kParallel) {
    float b = o2.dot(d2), c = o2.length2() - r * r;
    float disc = b * b - a * c;
    if (disc >= 0) {
      float tc = (-b - std::sqrt(disc)) / a;
      float along = o[axis] + tc * d[axis];
      // The wall ends at the cap centres; a hit on the endless cylinder beyond them is left to the
      // caps.
      if (tc >= 0 && std::fabs(along) <= hh) {
        t = tc;
        n = (o2 + d2 * tc) / r;
        return true;
      }
    }
  }
  bool hit = false;
  // Whole spheres do for the caps: from outside, a ray reaches the half hidden in the capsule only
  // through the wall, which has returned already, or through the other cap, which is nearer.
  for (float side : {-hh, hh}) {
    btVector3 centre(0, 0, 0);
    centre[axis] = side;
    float ts;
    if (RaySphere(o - centre, d, r, ts) && (!hit || ts < t)) {
      hit = true;
      t = ts;
      n = (o + d * ts - centre) / r;
    }
  }
  return hit;
}

// Keeps the closest front-facing triangle of a ray, as a fraction of its length. best stays 1 when
// nothing is hit.
struct NearestTriangle final : btTriangleRaycastCallback {
  NearestTriangle(const btVector3& from, const btVector3& to)
      : btTriangleRaycastCallback(from, to, kF_FilterBackfaces | kF_KeepUnflippedNormal) {}
  btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
    if (fraction < best) {
      best = fraction;
      hitNormal = normal;
    }
    // Bullet takes the returned fraction as its new limit and skips triangles farther away.
    return fraction;
  }
  btScalar best = 1;
  btVector3 hitNormal{0, 0, 0};
};

// Newell's normal of a face loop: robust for faces with collinear corners.
btVector3 FaceNormal(const btConvexHullComputer& hull, int face) {
  btVector3 n(0, 0, 0);
  const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[face]];
  const btConvexHullComputer::Edge* e = first;
  do {
    const btVector3& a = hull.vertices[e->getSourceVertex()];
    const btVector3& b = hull.vertices[e->getTargetVertex()];
    // Each edge adds its share, and the sum has twice the face's area as its length. Its sign
    // follows the loop's direction, so the caller must normalize and orient it.
    n += btVector3((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()),
                   (a.x() - b.x()) * (a.y() + b.y()));
    e = e->getNextEdgeOfFace();
  } while (e != first);
  return n;
}

}  // namespace

ColliderShape::ColliderShape() = default;
ColliderShape::~ColliderShape() = default;
// Bullet's triangle shape points at the mesh interface; a move hands over ownership and leaves
// both at their addresses.
ColliderShape::ColliderShape(ColliderShape&&) noexcept = default;
ColliderShape& ColliderShape::operator=(ColliderShape&&) noexcept = default;

bool ColliderShape::ResizesInPlace(const Shape& shape) const {
  if (std::holds_alternative<BoxShape>(shape)) return kind_ == ShapeKind::Box;
  if (std::holds_alternative<SphereShape>(shape)) return kind_ == ShapeKind::Sphere;
  // Resize cannot turn a capsule, so the axis must match too. Meshes are always built anew.
  if (const auto* c = std::get_if<CapsuleShape>(&shape))
    return kind_ == ShapeKind::Capsule && axis_ == static_cast<int>(c->axis);
  return false;
}

// Numbers the shapes that can be resized into each other: a capsule along axis 1 is 3, and -1
// means no reuse. The overload below must give the same numbers, and both must agree with
// ResizesInPlace.
int ColliderShape::ReuseKind(const Shape& shape) {
  if (std::holds_alternative<BoxShape>(shape)) return 0;
  if (std::holds_alternative<SphereShape>(shape)) return 1;
  if (const auto* c = std::get_if<CapsuleShape>(&shape)) return 2 + static_cast<int>(c->axis);
  return -1;
}

int ColliderShape::ReuseKind() const {
  switch (kind_) {
    case ShapeKind::Box: return 0;
    case ShapeKind::Sphere: return 1;
    case ShapeKind::Capsule: return 2 + axis_;
    default: return -1;
  }
}

void ColliderShape::Set(const Shape& shape, void* owner, int slot) {
  if (ResizesInPlace(shape))
    Resize(shape);
  else
    Build(shape);
  // Written after either branch: Build leaves a new Bullet object without them, and a resized one
  // may have a new owner or slot.
  shape_->setUserPointer(owner);
  shape_->setUserIndex(slot);
}

// Replaces the Bullet object, so a pointer to the old one is no longer valid afterwards.
void ColliderShape::Build(const Shape& shape) {
  mesh_.reset();
  meshInterface_.reset();
  hullPlanes_.clear();
  if (std::holds_alternative<BoxShape>(shape)) {
    shape_ = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    kind_ = ShapeKind::Box;
  } else if (std::holds_alternative<SphereShape>(shape)) {
    shape_ = std::make_unique<btSphereShape>(0.5f);
    kind_ = ShapeKind::Sphere;
  } else if (const auto* c = std::get_if<CapsuleShape>(&shape)) {
    axis_ = static_cast<int>(c->axis);
    shape_ = std::make_unique<ResizableCapsule>(axis_);
    kind_ = ShapeKind::Capsule;
  } else if (!BuildMesh(std::get<MeshShape>(shape))) {
    // BuildMesh can fail after storing the mesh, as for a flat hull, so the leftovers are cleared
    // again here.
    shape_ = std::make_unique<btEmptyShape>();
    kind_ = ShapeKind::Empty;
    mesh_.reset();
    meshInterface_.reset();
    hullPlanes_.clear();
  }
  Resize(shape);
}

void ColliderShape::Resize(const Shape& shape) {
  if (const auto* b = std::get_if<BoxShape>(&shape)) {
    halfExtents_ = btVector3(ValidSize(b->size.x, "width"), ValidSize(b->size.y, "height"),
                             ValidSize(b->size.z, "depth")) *
                   0.5f;
    ResizeBox(static_cast<btBoxShape&>(*shape_), halfExtents_);
  } else if (const auto* s = std::get_if<SphereShape>(&shape)) {
    radius_ = ValidSize(s->radius, "radius");
    static_cast<btSphereShape&>(*shape_).setUnscaledRadius(radius_);
  } else if (const auto* c = std::get_if<CapsuleShape>(&shape)) {
    radius_ = ValidSize(c->radius, "radius");
    // The height includes both caps: height 2 at radius 0.5 leaves 0.5. When the caps alone are
    // taller than the height, this is 0 and the capsule is a sphere.
    halfHeight_ = std::max(ValidSize(c->height, "height") * 0.5f - radius_, 0.0f);
    static_cast<ResizableCapsule&>(*shape_).Resize(radius_, halfHeight_);
  }
}

bool ColliderShape::BuildMesh(const MeshShape& m) {
  const TriangleMesh* mesh = m.mesh.get();
  if (!mesh) return false;  // no mesh given: nothing to collide with
  if (mesh->indices.empty() || mesh->indices.size() % 3 != 0) {
    Log::Errorf("physics: mesh collider needs whole triangles, got {} indices; it collides with nothing",
                mesh->indices.size());
    return false;
  }
  // Bullet and TriangleNormal index the vertices without a check, so a bad index must be caught
  // here.
  for (std::uint32_t i : mesh->indices)
    if (i >= mesh->vertices.size()) {
      Log::Errorf("physics: mesh collider index {} is past its {} vertices; it collides with nothing", i,
                  mesh->vertices.size());
      return false;
    }
  for (const Vector3& v : mesh->vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      Log::Error("physics: mesh collider has a vertex that is not a number; it collides with nothing");
      return false;
    }
  // The sign is dropped, so a mirrored scale does not mirror the mesh.
  meshScale_ = btVector3(ValidSize(m.scale.x, "scale"), ValidSize(m.scale.y, "scale"), ValidSize(m.scale.z, "scale"));
  // Held for as long as the shape: Bullet reads a triangle mesh straight from these arrays, and
  // TriangleNormal uses them too.
  mesh_ = m.mesh;

  if (m.convex) {
    std::vector<btVector3> points;
    points.reserve(mesh->vertices.size());
    for (const Vector3& v : mesh->vertices) points.push_back(ToBt(v) * meshScale_);
    btConvexHullComputer outer;
    outer.compute(&points[0].x(), sizeof(btVector3), static_cast<int>(points.size()), 0, 0);
    // Fewer than four faces cannot enclose a volume.
    if (outer.faces.size() < 4) {
      Log::Error("physics: convex mesh collider is flat; it collides with nothing");
      return false;
    }
    btVector3 centroid(0, 0, 0);
    for (int i = 0; i < outer.vertices.size(); ++i) centroid += outer.vertices[i];
    centroid /= static_cast<float>(outer.vertices.size());
    for (int f = 0; f < outer.faces.size(); ++f) {
      btVector3 n = FaceNormal(outer, f).normalized();
      float offset = n.dot(outer.vertices[outer.edges[outer.faces[f]].getTargetVertex()]);
      // The centroid lies inside the hull, so a normal that has it in front points inward; normal
      // and offset flip together to keep the same plane.
      if (n.dot(centroid) > offset) {
        n = -n;
        offset = -offset;
      }
      btVector3 plane = n;
      // The offset travels in w, which dot ignores, so Raycast can take plane.dot(o) - w as the
      // height above the face.
      plane.setW(offset);
      hullPlanes_.push_back(plane);
    }
    // The collision hull is shrunk by its margin, so that its rounded surface is the mesh's.
    btConvexHullComputer inner;
    // Returns the shrink really made, which the clamp may hold below kHullMargin for a small hull.
    // If it is not positive, the unshrunk hull is used with no margin.
    float shrink = inner.compute(&points[0].x(), sizeof(btVector3), static_cast<int>(points.size()), kHullMargin, 0.25f);
    const btConvexHullComputer& used = shrink > 0 ? inner : outer;
    auto hull = std::make_unique<btConvexHullShape>(&used.vertices[0].x(), used.vertices.size(), sizeof(btVector3));
    hull->setMargin(shrink > 0 ? shrink : 0.0f);
    shape_ = std::move(hull);
    kind_ = ShapeKind::Hull;
    return true;
  }

  // Bullet takes non-const pointers and does not copy the arrays. They hold unscaled vertices, so
  // the scale goes on the shape below, while a hull has it in its points.
  auto meshInterface = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(mesh->indices.size() / 3),
      reinterpret_cast<int*>(const_cast<std::uint32_t*>(mesh->indices.data())), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(mesh->vertices.size()), const_cast<float*>(&mesh->vertices[0].x),
      static_cast<int>(sizeof(Vector3)));
  auto bvh = std::make_unique<btBvhTriangleMeshShape>(meshInterface.get(), true, true);
  bvh->setLocalScaling(meshScale_);
  meshInterface_ = std::move(meshInterface);
  shape_ = std::move(bvh);
  kind_ = ShapeKind::Mesh;
  return true;
}

float ColliderShape::Volume() const {
  constexpr float kPi = 3.14159265f;
  switch (kind_) {
    case ShapeKind::Box: return 8 * halfExtents_.x() * halfExtents_.y() * halfExtents_.z();
    case ShapeKind::Sphere: return 4.0f / 3.0f * kPi * radius_ * radius_ * radius_;
    case ShapeKind::Capsule:
      return kPi * radius_ * radius_ * (2 * halfHeight_) + 4.0f / 3.0f * kPi * radius_ * radius_ * radius_;
    // The bounding box stands in for the hull's volume, so it is too large for anything but a box:
    // a corner cut off a cube counts about six times over.
    case ShapeKind::Hull: {
      btVector3 min, max;
      shape_->getAabb(btTransform::getIdentity(), min, max);
      btVector3 size = max - min;
      return size.x() * size.y() * size.z();
    }
    case ShapeKind::Mesh:
    case ShapeKind::Empty: return 0;
  }
  return 0;
}

bool ColliderShape::Raycast(const btTransform& world, const btVector3& origin, const btVector3& direction,
                            float maxDistance, float& distance, btVector3& normal) const {
  const btMatrix3x3& basis = world.getBasis();
  // The direction must be of unit length for t to be a distance. distance and normal are written
  // only on a hit.
  btVector3 o = world.invXform(origin);
  // A vector times the basis applies its transpose, which undoes the rotation; a direction takes
  // no translation.
  btVector3 d = direction * basis;  // into the shape's frame
  float t = 0;
  btVector3 n(0, 0, 0);
  bool hit = false;
  switch (kind_) {
    case ShapeKind::Box: hit = RayBox(o, d, halfExtents_, t, n); break;
    case ShapeKind::Sphere:
      hit = RaySphere(o, d, radius_, t);
      if (hit) n = (o + d * t) / radius_;
      break;
    case ShapeKind::Capsule: hit = RayCapsule(o, d, radius_, halfHeight_, axis_, t, n); break;
    case ShapeKind::Hull: {
      // Clips the ray against each face: falling towards a plane is an entry, rising from it an
      // exit, and the latest entry must come before the earliest exit. For a cube of half size 1,
      // from x = -3 along +X, the near face has s = 2 and dn = -1, so it enters at 2; the far one
      // is left at 4.
      float enter = -SIMD_INFINITY, exit = maxDistance;
      bool inside = true;
      for (const btVector3& plane : hullPlanes_) {
        float s = plane.dot(o) - plane.w();
        float dn = plane.dot(d);
        // Stays true only when the start is behind every face, which gives no hit, as with the
        // other solids.
        if (s >= 0) inside = false;
        if (std::fabs(dn) < kParallel) {
          if (s > 0) return false;
          continue;
        }
        float tp = -s / dn;
        if (dn < 0) {
          if (tp > enter) {
            enter = tp;
            n = plane;
            n.setW(0);
          }
        } else {
          exit = std::min(exit, tp);
        }
      }
      hit = !inside && enter >= 0 && enter <= exit;
      t = enter;
      break;
    }
    case ShapeKind::Mesh: {
      btVector3 to = o + d * maxDistance;
      NearestTriangle nearest(o, to);
      static_cast<btBvhTriangleMeshShape&>(*shape_).performRaycast(&nearest, o, to);
      hit = nearest.best < 1;
      // The fraction is of the segment up to maxDistance: 0.25 of 10 m is 2.5 m.
      t = nearest.best * maxDistance;
      n = nearest.hitNormal.normalized();
      break;
    }
    case ShapeKind::Empty: return false;
  }
  if (!hit || t > maxDistance) return false;
  distance = t;
  normal = basis * n;
  return true;
}

btVector3 ColliderShape::TriangleNormal(int triangle) const {
  // The kind is checked first, since a hull keeps its mesh as well. Triangle 2 needs indices 6 to
  // 8, so the last of them must exist.
  if (kind_ != ShapeKind::Mesh || triangle < 0 || static_cast<std::size_t>(triangle) * 3 + 2 >= mesh_->indices.size())
    return {0, 0, 0};
  const auto& v = mesh_->vertices;
  const std::uint32_t* i = &mesh_->indices[static_cast<std::size_t>(triangle) * 3];
  btVector3 a = ToBt(v[i[0]]) * meshScale_, b = ToBt(v[i[1]]) * meshScale_, c = ToBt(v[i[2]]) * meshScale_;
  // In the shape's frame, not of unit length, and facing the side from which the corners run
  // counterclockwise.
  return (b - a).cross(c - a);
}

}  // namespace zs::physics
