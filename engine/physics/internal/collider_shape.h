#pragma once
// The Bullet side of one collider's shape, and exact ray tests against it.
// Bullet's own ray test of convex shapes is a convex cast that can be off by
// centimetres and misses near the surface, so rays against boxes, spheres,
// capsules and hulls are solved here; triangle meshes use Bullet's BVH.

#include "engine/physics/physics_types.h"

#include <LinearMath/btTransform.h>

#include <memory>
#include <vector>

class btCollisionShape;
class btStridingMeshInterface;

namespace zs::physics {

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Hull, Mesh, Empty };

class ColliderShape {
 public:
  ColliderShape();  // no Bullet shape until the first Set
  ~ColliderShape();
  ColliderShape(ColliderShape&&) noexcept;
  ColliderShape& operator=(ColliderShape&&) noexcept;

  // True when Set(shape) would resize the current Bullet shape in place
  // (same primitive kind), so that nothing holding it needs to let go first.
  bool ResizesInPlace(const Shape& shape) const;
  // Builds or resizes the Bullet shape. Sizes are made valid (a capsule at
  // least as tall as it is wide); a bad mesh logs an error and collides with nothing.
  // `owner` and `slot` are stored in the Bullet shape for the world's callbacks.
  void Set(const Shape& shape, void* owner, int slot);

  // Shapes of one reuse kind resize into each other in place (the primitives,
  // a capsule per axis); -1 for the others, which are not kept for reuse.
  static constexpr int kReuseKinds = 5;
  static int ReuseKind(const Shape& shape);
  int ReuseKind() const;

  btCollisionShape* bullet() const { return shape_.get(); }
  ShapeKind kind() const { return kind_; }
  // Solid volume in cubic metres (0 for surfaces), weighs the centre of mass.
  float Volume() const;

  // First entry of the ray into the shape placed at `world`, within
  // maxDistance of a unit direction; rays that start inside miss (and so do
  // rays through the back of mesh faces). The normal is in world space.
  bool Raycast(const btTransform& world, const btVector3& origin, const btVector3& direction, float maxDistance,
               float& distance, btVector3& normal) const;
  // Outward normal of a mesh triangle in the shape's frame; zero for other shapes.
  btVector3 TriangleNormal(int triangle) const;

 private:
  void Build(const Shape& shape);
  void Resize(const Shape& shape);
  bool BuildMesh(const MeshShape& mesh);

  std::unique_ptr<btCollisionShape> shape_;
  ShapeKind kind_ = ShapeKind::Empty;
  btVector3 halfExtents_{0, 0, 0};  // box
  float radius_ = 0;                // sphere, capsule
  float halfHeight_ = 0;            // capsule: centre to the centre of an end sphere
  int axis_ = 1;                    // capsule
  std::shared_ptr<const TriangleMesh> mesh_;
  btVector3 meshScale_{1, 1, 1};
  std::unique_ptr<btStridingMeshInterface> meshInterface_;
  std::vector<btVector3> hullPlanes_;  // outward unit normal in xyz, offset in w
};

}  // namespace zs::physics
