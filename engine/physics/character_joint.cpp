/*
 * Keeps the joint registered with the current physics system while it is enabled, and removes it
 * on disable or destruction.
 */
#include "engine/physics/character_joint.h"

#include "engine/physics/physics_system.h"

namespace zs {

CharacterJoint::~CharacterJoint() {
  if (system_) system_->Remove(*this);
}

void CharacterJoint::OnEnable() {
  if (PhysicsSystem* s = PhysicsSystem::Current()) s->Add(*this);
}

void CharacterJoint::OnDisable() {
  if (system_) system_->Remove(*this);
}

ZS_REGISTER_COMPONENT(CharacterJoint)

}  // namespace zs
