/*
 * Lifts the player over a ledge for as long as he stays in the trigger volume. Each stay call
 * pushes the body up and overwrites the walker's climbing state; leaving ends the climb and
 * disables the box, so the volume works once per arming.
 */
#include "game/player/edge_climb_trigger.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/common/layers.h"
#include "game/player/camera_control.h"
#include "game/player/fps_rigid_body_walker.h"

namespace game {

ZS_REGISTER_COMPONENT(EdgeClimbTrigger)

namespace {

FPSRigidBodyWalker* WalkerOf(const zs::Ref<zs::GameObject>& player) {
  return player ? player->GetComponent<FPSRigidBodyWalker>() : nullptr;
}

}  // namespace

void EdgeClimbTrigger::Start() { playerObj = MainPlayerObject(); }

void EdgeClimbTrigger::OnTriggerStay(zs::Collider& other) {
  if (!other.CompareTag(tags::kPlayer)) return;
  FPSRigidBodyWalker* walker = WalkerOf(playerObj);
  if (!walker) return;
  // VelocityChange ignores mass, so the push adds up by step: ten steps at 0.3 add 3 m per second,
  // before gravity and other forces.
  if (zs::Rigidbody* body = walker->body.get()) body->AddForce({0, upwardPullForce, 0}, zs::ForceMode::VelocityChange);
  walker->climbing = true;
  walker->noClimbingSfx = true;
  // Forward input is forced, whatever the player presses, and the jump is cancelled.
  walker->inputY = 1;
  walker->grounded = true;
  walker->jumpBtn = false;
}

void EdgeClimbTrigger::OnTriggerExit(zs::Collider& other) {
  if (!other.CompareTag(tags::kPlayer)) return;
  if (FPSRigidBodyWalker* walker = WalkerOf(playerObj)) {
    // Only the two climbing flags are undone here; inputY and grounded keep their last values
    // until other code writes them.
    walker->climbing = false;
    walker->noClimbingSfx = false;
  }
  // Off until the ledge's arming trigger switches it on again.
  if (auto* box = GetComponent<zs::BoxCollider>()) box->set_enabled(false);
}

}  // namespace game
