#pragma once
// Colliders: the shapes of scene objects in the physics world. A collider
// with no Rigidbody on its object or above it is static (and may still be
// moved by its object's placement); otherwise it is part of the nearest such
// body. Sizes are in the object's own units and scale with the object. Shape
// changes through the setters reach the physics world at once; layer and
// material changes by the next physics step. A material set on sharedMaterial
// of a collider in the world that had none is read when it next joins the
// world; material() works at any time.

#include "engine/physics/physic_material.h"
#include "engine/physics/physics_types.h"
#include "engine/asset/mesh.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

#include <memory>
#include <string_view>

namespace zs {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component, private TransformWatcher {
  ZS_COMPONENT(Collider)

  ~Collider() override;

  // ---- Fields ----
  std::shared_ptr<PhysicMaterial> sharedMaterial;  // none: the default material

  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool value);
  // This collider's own material, copied from the shared one on first use;
  // sharedMaterial then names the copy.
  PhysicMaterial& material();

  // The body this collider is part of, or null when it is static or not in the world.
  Rigidbody* attachedRigidbody() const { return body_; }
  // The world box around it; empty while it is not in the world.
  Bounds bounds() const;

  // ---- Lifecycle ----
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeInfo& t);
  BOOST_DESCRIBE_CLASS(Collider, (), (sharedMaterial), (), ())

 protected:
  Collider() = default;
  // The physics shape for an object of this world scale.
  virtual physics::Shape ShapeAt(Vector3 scale) const = 0;
  virtual Vector3 centre() const { return Vector3{0.0f}; }
  void ShapeChanged();  // after a size or the centre changed

 private:
  friend class PhysicsSystem;
  bool InWorld() const;

  bool isTrigger_ = false;
  bool ownsMaterial_ = false;
  PhysicsSystem* system_ = nullptr;  // while in the world
  physics::ColliderId id_;
  Rigidbody* body_ = nullptr;
  Transform* transform_ = nullptr;  // its object's, kept to spare the step a lookup
  // What the world was last told, to see changes.
  std::uint32_t syncedVersion_ = 0;
  int syncedLayer_ = 0;
  Vector3 syncedScale_{1.0f};
  physics::Pose syncedPose_;
  physics::Material syncedMaterial_;
  bool materialWatched_ = false;  // on the system's list of colliders with a material
};

// Box, sphere and capsule colliders: a primitive around a centre.
class PrimitiveCollider : public Collider {
  ZS_COMPONENT(PrimitiveCollider)
  Vector3 center() const { return center_; }  // in the object's own units
  void set_center(Vector3 c);
  static void Reflect(TypeInfo& t);
  BOOST_DESCRIBE_CLASS(PrimitiveCollider, (Collider), (), (), ())

 protected:
  PrimitiveCollider() = default;
  Vector3 centre() const override { return center_; }

 private:
  Vector3 center_{0.0f};
};

class BoxCollider final : public PrimitiveCollider {
  ZS_COMPONENT(BoxCollider)
  Vector3 size() const { return size_; }  // full size along each axis
  void set_size(Vector3 s);
  static void Reflect(TypeInfo& t);
  BOOST_DESCRIBE_CLASS(BoxCollider, (PrimitiveCollider), (), (), ())

 private:
  physics::Shape ShapeAt(Vector3 scale) const override;
  Vector3 size_{1.0f};
};

class SphereCollider final : public PrimitiveCollider {
  ZS_COMPONENT(SphereCollider)
  float radius() const { return radius_; }
  void set_radius(float r);
  static void Reflect(TypeInfo& t);
  BOOST_DESCRIBE_CLASS(SphereCollider, (PrimitiveCollider), (), (), ())

 private:
  physics::Shape ShapeAt(Vector3 scale) const override;
  float radius_ = 0.5f;
};

class CapsuleCollider final : public PrimitiveCollider {
  ZS_COMPONENT(CapsuleCollider)
  float radius() const { return radius_; }
  void set_radius(float r);
  float height() const { return height_; }  // end to end, caps included
  void set_height(float h);
  int direction() const { return direction_; }  // the long axis: 0 X, 1 Y, 2 Z
  void set_direction(int axis);
  static void Reflect(TypeInfo& t);
  BOOST_DESCRIBE_CLASS(CapsuleCollider, (PrimitiveCollider), (), (), ())

 private:
  physics::Shape ShapeAt(Vector3 scale) const override;
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

// Triangles of a mesh: a surface for static and kinematic objects, or, when
// convex, the solid hull of its points for any body. The built-in cube, plane
// and quad have their geometry; any other mesh collides with its own
// triangles (made once per mesh path), unless RegisterGeometry gave it others.
// A mesh without triangles logs an error and collides with nothing.
class MeshCollider final : public Collider {
  ZS_COMPONENT(MeshCollider)
  std::shared_ptr<Mesh> sharedMesh() const { return sharedMesh_; }
  void set_sharedMesh(std::shared_ptr<Mesh> mesh);
  bool convex() const { return convex_; }
  void set_convex(bool value);

  // Geometry for the mesh of that path (its name for a built-in one).
  static void RegisterGeometry(std::string_view meshPath, std::shared_ptr<const physics::TriangleMesh> triangles);

  static void Reflect(TypeInfo& t);
  BOOST_DESCRIBE_CLASS(MeshCollider, (Collider), (), (), ())

 private:
  physics::Shape ShapeAt(Vector3 scale) const override;
  std::shared_ptr<Mesh> sharedMesh_;
  bool convex_ = false;
};

}  // namespace zs
