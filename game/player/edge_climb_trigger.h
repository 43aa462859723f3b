#pragma once
// A trigger volume at a ledge: while the player is inside it pulls the body
// up and marks it climbing and grounded; when the player leaves, it switches
// its own box collider off until its arming trigger switches it on again.

#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace game {

class EdgeClimbTrigger : public zs::Behaviour {
  ZS_COMPONENT(EdgeClimbTrigger)

  // ---- Fields ----
  float upwardPullForce = 0.3f;  // metres per second added each physics step
  zs::Ref<zs::GameObject> playerObj;

  // ---- Lifecycle ----
  void Start() override;
  void OnTriggerStay(zs::Collider& other) override;
  void OnTriggerExit(zs::Collider& other) override;

  BOOST_DESCRIBE_CLASS(EdgeClimbTrigger, (), (upwardPullForce, playerObj), (), ())
};

}  // namespace game
