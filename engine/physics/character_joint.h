#pragma once
// A ragdoll joint: holds its object's Rigidbody to the connected body (or
// to the world) at `anchor`, letting it twist about `axis` between the twist
// limits and swing within the swing limits. Anchor and axes are in the
// object's own frame; limits are degrees. The joint takes the two bodies'
// placement when it is made (when it becomes enabled) as its rest pose.

#include "engine/physics/rigidbody.h"

namespace zs {

class CharacterJoint final : public Component {
  ZS_COMPONENT(CharacterJoint)

  ~CharacterJoint() override;

  // ---- Fields ----
  Ref<Rigidbody> connectedBody;  // none: the world
  Vector3 anchor{0.0f};
  Vector3 axis{1.0f, 0.0f, 0.0f};       // twist axis
  Vector3 swingAxis{0.0f, 1.0f, 0.0f};  // swing 1 turns about it, swing 2 about axis × swingAxis
  float lowTwistLimit = -20;
  float highTwistLimit = 70;
  float swing1Limit = 40;
  float swing2Limit = 40;
  bool enableCollision = false;  // between the two bodies

  // ---- Lifecycle ----
  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(CharacterJoint, (), (connectedBody, anchor, axis, swingAxis, lowTwistLimit, highTwistLimit,
                                            swing1Limit, swing2Limit, enableCollision),
                       (), ())

 private:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;  // while registered
  physics::JointId id_;
};

}  // namespace zs
