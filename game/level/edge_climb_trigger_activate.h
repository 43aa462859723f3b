#pragma once
// Re-arms a ledge's climbing zone: the zone switches its box collider off
// when the player leaves it, and anything entering this trigger switches it on again.

#include "engine/physics/collider.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace n_level_handeling {

class EdgeClimbTriggerActivate : public zs::Behaviour {
  ZS_COMPONENT(EdgeClimbTriggerActivate)
  zs::Ref<zs::BoxCollider> triggerToActivate;  // the climbing zone's volume
  void OnTriggerEnter(zs::Collider& other) override;
  BOOST_DESCRIBE_CLASS(EdgeClimbTriggerActivate, (), (triggerToActivate), (), ())
};

}  // namespace n_level_handeling
