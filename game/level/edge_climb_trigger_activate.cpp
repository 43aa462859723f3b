/*
 * Enables the climbing zone on trigger entry, whatever enters; an unset zone reference is skipped.
 */
#include "game/level/edge_climb_trigger_activate.h"

namespace n_level_handeling {

ZS_REGISTER_COMPONENT(EdgeClimbTriggerActivate)

void EdgeClimbTriggerActivate::OnTriggerEnter(zs::Collider& /*other*/) {
  if (zs::BoxCollider* zone = triggerToActivate.get()) zone->set_enabled(true);
}

}  // namespace n_level_handeling
