#pragma once
// Moves the player's body, a physics-driven capsule, and publishes the
// movement flags that the weapon, the inventory, the vitals and the zombies read.

#include "engine/physics/collider.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace game {

class FPSRigidBodyWalker : public zs::Behaviour {
  ZS_COMPONENT(FPSRigidBodyWalker)

  // ---- Fields read by others ----
  zs::Ref<zs::CapsuleCollider> capsule;  // the body capsule
  zs::Ref<zs::GameObject> leanObj;       // carries the view and the lean collider while leaning
  zs::Ref<zs::Collider> leanCol;         // the lean collider
  bool crouched = false;
  bool prone = false;
  bool sprintActive = false;  // the player has asked to sprint
  float leanAmt = 0.0f;       // signed lean; |leanAmt| > 0.1 counts as leaning
  float dropTime = -16.0f;    // game time of the last weapon drop, seconds

  BOOST_DESCRIBE_CLASS(FPSRigidBodyWalker, (),
                       (capsule, leanObj, leanCol, crouched, prone, sprintActive, leanAmt, dropTime), (), ())
};

}  // namespace game
