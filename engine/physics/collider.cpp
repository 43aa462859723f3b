/*
 * Puts collider settings into the physics world and passes later changes on. Enabling adds the
 * collider to the current system; disabling or destruction takes it out. A shape setter stores its
 * value and then calls ShapeChanged, which does nothing outside the world and otherwise asks the
 * subclass's ShapeAt for a fresh shape, so the value must be stored first.
 */
#include "engine/physics/collider.h"

#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cmath>

namespace zs {

// ---- Collider ----

Collider::~Collider() {
  if (system_) system_->Remove(*this);
}

void Collider::Reflect(TypeInfo& t) { AddProperty<&Collider::isTrigger, &Collider::set_isTrigger>(t, "isTrigger"); }

bool Collider::InWorld() const { return system_ != nullptr; }

void Collider::set_isTrigger(bool value) {
  isTrigger_ = value;
  if (InWorld()) system_->world().SetTrigger(id_, value);
}

PhysicMaterial& Collider::material() {
  // Copies once: later calls return the same material, unless sharedMaterial was cleared in
  // between, which makes a new default one.
  if (!ownsMaterial_ || !sharedMaterial) {
    sharedMaterial = sharedMaterial ? sharedMaterial->Instance() : std::make_shared<PhysicMaterial>();
    ownsMaterial_ = true;
  }
  if (InWorld()) system_->WatchMaterial(*this);
  return *sharedMaterial;
}

Bounds Collider::bounds() const { return InWorld() ? system_->world().WorldBounds(id_) : Bounds{}; }

void Collider::OnEnable() {
  if (PhysicsSystem* s = PhysicsSystem::Current()) s->Add(*this);
}

void Collider::OnDisable() {
  if (system_) system_->Remove(*this);
}

void Collider::ShapeChanged() {
  if (!InWorld()) return;
  // Both calls use the scale last synced, so a scale the object has taken since then is not seen
  // here.
  system_->world().SetShape(id_, ShapeAt(syncedScale_));
  system_->world().SetCentre(id_, centre() * syncedScale_);
}

// ---- Primitives ----

void PrimitiveCollider::Reflect(TypeInfo& t) {
  AddProperty<&PrimitiveCollider::center, &PrimitiveCollider::set_center>(t, "center");
}

void PrimitiveCollider::set_center(Vector3 c) {
  center_ = c;
  ShapeChanged();
}

void BoxCollider::Reflect(TypeInfo& t) { AddProperty<&BoxCollider::size, &BoxCollider::set_size>(t, "size"); }

void BoxCollider::set_size(Vector3 s) {
  size_ = s;
  ShapeChanged();
}

physics::Shape BoxCollider::ShapeAt(Vector3 scale) const { return physics::BoxShape{glm::abs(size_ * scale)}; }

void SphereCollider::Reflect(TypeInfo& t) {
  AddProperty<&SphereCollider::radius, &SphereCollider::set_radius>(t, "radius");
}

void SphereCollider::set_radius(float r) {
  radius_ = r;
  ShapeChanged();
}

physics::Shape SphereCollider::ShapeAt(Vector3 scale) const {
  // A sphere cannot stretch, so the largest axis counts: radius 0.5 at scale (1, 2, 3) gives 1.5.
  return physics::SphereShape{std::fabs(radius_) * std::max({scale.x, scale.y, scale.z})};
}

void CapsuleCollider::Reflect(TypeInfo& t) {
  AddProperty<&CapsuleCollider::radius, &CapsuleCollider::set_radius>(t, "radius");
  AddProperty<&CapsuleCollider::height, &CapsuleCollider::set_height>(t, "height");
  AddProperty<&CapsuleCollider::direction, &CapsuleCollider::set_direction>(t, "direction");
}

void CapsuleCollider::set_radius(float r) {
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::set_height(float h) {
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::set_direction(int axis) {
  // ShapeAt uses this as an index into the scale, so it must stay within 0 to 2.
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}

physics::Shape CapsuleCollider::ShapeAt(Vector3 scale) const {
  int a = direction_;
  // The wider of the two other axes scales the radius. Along Y, radius 0.5 and height 2 at scale
  // (1, 3, 2) give radius 1 and height 6.
  float across = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
  return physics::CapsuleShape{std::fabs(radius_) * across, std::fabs(height_) * scale[a],
                               static_cast<physics::Axis>(a)};
}

ZS_REGISTER_COMPONENT(Collider)
ZS_REGISTER_COMPONENT(PrimitiveCollider)
ZS_REGISTER_COMPONENT(BoxCollider)
ZS_REGISTER_COMPONENT(SphereCollider)
ZS_REGISTER_COMPONENT(CapsuleCollider)

}  // namespace zs
