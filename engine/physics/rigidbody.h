#pragma once
// A rigid body: moves its object by physics (or, kinematic, is moved by its
// object's placement and pushes what it meets). The colliders on its object
// and below it (down to another body) are its shape; its centre of mass is
// their centroid. Values set before the body joins the world are kept.

#include "engine/physics/physics_types.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

#include <boost/container/small_vector.hpp>

namespace zs {

class Collider;
class PhysicsSystem;
namespace physics {
class PhysicsWorld;
}

enum class ForceMode {
  Force,          // newtons, over the next physics step
  Acceleration,   // metres per second², over the next step, whatever the mass
  Impulse,        // newton-seconds, at once
  VelocityChange  // metres per second, at once, whatever the mass
};
BOOST_DESCRIBE_ENUM(ForceMode, Force, Acceleration, Impulse, VelocityChange)

class Rigidbody final : public Component, private TransformWatcher {
  ZS_COMPONENT(Rigidbody)

  ~Rigidbody() override;

  // ---- Settings (scene fields) ----
  float mass() const { return mass_; }  // kilograms
  void set_mass(float kilograms);
  float drag() const { return drag_; }  // per second
  void set_drag(float perSecond);
  float angularDrag() const { return angularDrag_; }
  void set_angularDrag(float perSecond);
  bool useGravity() const { return useGravity_; }
  void set_useGravity(bool value);
  bool isKinematic() const { return isKinematic_; }
  void set_isKinematic(bool value);
  bool freezeRotation() const { return freezeRotation_; }
  void set_freezeRotation(bool value);

  // ---- Motion ----
  Vector3 velocity() const;  // metres per second
  void set_velocity(Vector3 metresPerSecond);
  Vector3 angularVelocity() const;  // radians per second
  void set_angularVelocity(Vector3 radiansPerSecond);
  // The body's placement; setting it moves the object as well (a teleport).
  Vector3 position() const;
  void set_position(Vector3 p);
  Quaternion rotation() const;
  void set_rotation(Quaternion q);
  Vector3 worldCenterOfMass() const;

  // ---- Lifecycle ----
  void OnEnable() override;
  void OnDisable() override;

  // ---- Operations ----
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  // Away from explosionPosition (lowered by upwardsModifier, which lifts the
  // push), falling off linearly to nothing at explosionRadius.
  void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                         float upwardsModifier = 0, ForceMode mode = ForceMode::Force);
  // A kinematic body gets there over the next step, pushing on the way.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);
  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  static void Reflect(TypeInfo& t);
  BOOST_DESCRIBE_CLASS(Rigidbody, (), (AddForce, AddForceAtPosition, AddExplosionForce, MovePosition, MoveRotation,
                                       IsSleeping, Sleep, WakeUp),
                       (), ())

 private:
  friend class PhysicsSystem;
  physics::BodyDef Def() const;
  physics::PhysicsWorld* World() const;  // while in the world
  void Move(const physics::Pose& pose);

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool freezeRotation_ = false;

  PhysicsSystem* system_ = nullptr;  // while in the world
  physics::BodyId id_;
  Transform* transform_ = nullptr;  // its object's, kept to spare the step a lookup
  std::uint32_t syncedVersion_ = 0;  // the transform version the world has
  // Colliders on its own object: they move with it, so the body's step looks
  // after their scale (the one they were last given) instead of watching them.
  boost::container::small_vector<Collider*, 2> ownColliders_;
  Vector3 ownScale_{1.0f};
};

}  // namespace zs
