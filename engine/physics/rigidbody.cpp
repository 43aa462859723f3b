/*
 * Keeps a body's settings on the component and mirrors them to the physics world while the
 * component is part of it. A set system_ marks that membership: OnEnable asks the current
 * PhysicsSystem to add the component, and OnDisable or the destructor asks for its removal.
 * Setters store the value first and then pass it on, and Def gathers the stored values into a body
 * definition. Velocities, forces and sleep have no copy here, so outside the world setting them
 * does nothing. Placement goes through Move, which keeps the object's transform and the body in
 * step.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/physics_system.h"

namespace zs {
namespace {

// The cast goes by number, so both enums must list the same modes in the same order; Impulse, for
// one, must be 2 in both.
physics::ForceMode ToPhysics(ForceMode mode) { return static_cast<physics::ForceMode>(mode); }
static_assert(static_cast<int>(ForceMode::VelocityChange) == static_cast<int>(physics::ForceMode::VelocityChange));

}  // namespace

// Covers a component destroyed while still in the world, so that the system is told before the
// object is gone.
Rigidbody::~Rigidbody() {
  if (system_) system_->Remove(*this);
}

// Registers getter and setter pairs rather than the fields, so that a value set through a property
// also reaches a live body.
void Rigidbody::Reflect(TypeInfo& t) {
  AddProperty<&Rigidbody::mass, &Rigidbody::set_mass>(t, "mass");
  AddProperty<&Rigidbody::drag, &Rigidbody::set_drag>(t, "drag");
  AddProperty<&Rigidbody::angularDrag, &Rigidbody::set_angularDrag>(t, "angularDrag");
  AddProperty<&Rigidbody::useGravity, &Rigidbody::set_useGravity>(t, "useGravity");
  AddProperty<&Rigidbody::isKinematic, &Rigidbody::set_isKinematic>(t, "isKinematic");
  AddProperty<&Rigidbody::freezeRotation, &Rigidbody::set_freezeRotation>(t, "freezeRotation");
  AddProperty<&Rigidbody::velocity, &Rigidbody::set_velocity>(t, "velocity");
  AddProperty<&Rigidbody::angularVelocity, &Rigidbody::set_angularVelocity>(t, "angularVelocity");
}

// Null outside the world, so callers test the result before using id_.
physics::PhysicsWorld* Rigidbody::World() const { return system_ ? &system_->world() : nullptr; }

// The pose comes from the object's transform, not from an existing body. Velocity is not carried
// over.
physics::BodyDef Rigidbody::Def() const {
  physics::BodyDef def;
  def.pose = {transform().position(), transform().rotation()};
  def.mass = mass_;
  def.drag = drag_;
  def.angularDrag = angularDrag_;
  def.kinematic = isKinematic_;
  def.useGravity = useGravity_;
  // The single flag covers all three axes.
  def.freezeRotation = glm::bvec3{freezeRotation_};
  return def;
}

// ---- Settings ----

void Rigidbody::set_mass(float kilograms) {
  mass_ = kilograms;
  if (auto* w = World()) w->SetMass(id_, kilograms);
}

void Rigidbody::set_drag(float perSecond) {
  drag_ = perSecond;
  if (auto* w = World()) w->SetDrag(id_, perSecond);
}

void Rigidbody::set_angularDrag(float perSecond) {
  angularDrag_ = perSecond;
  if (auto* w = World()) w->SetAngularDrag(id_, perSecond);
}

void Rigidbody::set_useGravity(bool value) {
  useGravity_ = value;
  if (auto* w = World()) w->SetUseGravity(id_, value);
}

void Rigidbody::set_isKinematic(bool value) {
  isKinematic_ = value;
  if (auto* w = World()) {
    w->SetKinematic(id_, value);
    // Told after the world has switched, with isKinematic_ already updated. system_ cannot be null
    // here, since World() is derived from it.
    system_->KinematicChanged(*this);
  }
}

void Rigidbody::set_freezeRotation(bool value) {
  freezeRotation_ = value;
  if (auto* w = World()) w->SetFreezeRotation(id_, glm::bvec3{value});
}

// ---- Motion ----

Vector3 Rigidbody::velocity() const { return World() ? World()->Velocity(id_) : Vector3{0.0f}; }
void Rigidbody::set_velocity(Vector3 v) {
  if (auto* w = World()) w->SetVelocity(id_, v);
}

Vector3 Rigidbody::angularVelocity() const { return World() ? World()->AngularVelocity(id_) : Vector3{0.0f}; }
void Rigidbody::set_angularVelocity(Vector3 v) {
  if (auto* w = World()) w->SetAngularVelocity(id_, v);
}

// In the world these read the body's pose, which is the one that counts for physics; otherwise the
// object's transform stands in.
Vector3 Rigidbody::position() const { return World() ? World()->BodyPose(id_).position : transform().position(); }
Quaternion Rigidbody::rotation() const { return World() ? World()->BodyPose(id_).rotation : transform().rotation(); }

// Moves the object first and then the body: a kinematic one travels there over the next step, any
// other is teleported.
void Rigidbody::Move(const physics::Pose& pose) {
  Transform& t = transform();
  t.SetPositionAndRotation(pose.position, pose.rotation);
  if (auto* w = World()) {
    if (isKinematic_)
      w->MoveKinematic(id_, pose);
    else
      w->SetBodyPose(id_, pose);
    // Read after the transform was written, so it is the version the world now has. Taken earlier,
    // it would make this move look like a change the body has not been given.
    syncedVersion_ = t.version();
  }
}

// These four share Move, so isKinematic_ decides between a push and a teleport, not which one is
// called. The half not given is filled in from the current placement.
void Rigidbody::set_position(Vector3 p) { Move({p, rotation()}); }
void Rigidbody::set_rotation(Quaternion q) { Move({position(), q}); }
void Rigidbody::MovePosition(Vector3 p) { Move({p, rotation()}); }
void Rigidbody::MoveRotation(Quaternion q) { Move({position(), q}); }

Vector3 Rigidbody::worldCenterOfMass() const {
  // Without a body there is no centre of mass to ask for, so the object's position is the
  // fallback.
  return World() ? World()->WorldCentreOfMass(id_) : transform().position();
}

// ---- Lifecycle ----

void Rigidbody::OnEnable() {
  // With no current system the component stays out of the world and just keeps its settings.
  if (PhysicsSystem* s = PhysicsSystem::Current()) s->Add(*this);
}

void Rigidbody::OnDisable() {
  if (system_) system_->Remove(*this);
}

// ---- Operations ----

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  // Forces given outside the world are dropped, not saved for later.
  if (auto* w = World()) w->AddForce(id_, force, ToPhysics(mode));
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  if (auto* w = World()) w->AddForceAtPosition(id_, force, position, ToPhysics(mode));
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
  if (auto* w = World())
    w->AddExplosionForce(id_, explosionForce, explosionPosition, explosionRadius, upwardsModifier, ToPhysics(mode));
}

// False outside the world, as there is no body that could sleep.
bool Rigidbody::IsSleeping() const { return World() && World()->IsSleeping(id_); }
void Rigidbody::Sleep() {
  if (auto* w = World()) w->Sleep(id_);
}
void Rigidbody::WakeUp() {
  if (auto* w = World()) w->WakeUp(id_);
}

ZS_REGISTER_COMPONENT(Rigidbody)

}  // namespace zs
