/*
 * Drives a player capsule in two passes that meet in shared flags. Update resolves what needs
 * fresh key presses: body yaw, stance, the moving flag, the sprint request and the jump impulse.
 * FixedUpdate shapes and smooths the input, probes the surroundings with casts, settles sprint,
 * posture and lean, and ends by pushing the body toward the wanted velocity. Its probes run in a
 * fixed order, so StepUp and Landing read the grounded flag of the previous step, while Slope and
 * Velocity follow the fresh one. Collision callbacks add a second opinion on steep ground, and
 * Start must first have taken the component references.
 */
#include "game/player/fps_rigid_body_walker.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "game/common/layers.h"
#include "game/common/object_pool.h"
#include "game/common/play_audio_at_pos.h"
#include "game/player/camera_control.h"
#include "game/player/camera_rig.h"
#include "game/player/fps_player.h"
#include "game/player/input_control.h"
#include "game/player/player_weapons.h"
#include "game/player/smooth_mouse_look.h"
#include "game/player/weapon_behavior.h"

namespace game {

ZS_REGISTER_COMPONENT(FPSRigidBodyWalker)

namespace {

// Zero stays zero, so a released axis gives no direction.
float Sign(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }

// Moves toward target at `rate` per second, not within `band` of it.
float Approach(float value, float target, float rate, float dt, float band = 0) {
  // Inside the band the value is left as it is, so a speed may rest up to `band` away from its
  // target.
  if (std::fabs(value - target) <= band) return value;
  return zs::Mathf::MoveTowards(value, target, rate * dt);
}

// Shape setters rebuild the body in the physics world: only a real change is passed on.
void SetHeight(zs::CapsuleCollider& c, float height) {
  // Posture calls this in each physics step, mostly with a height that has already been reached.
  if (c.height() != height) c.set_height(height);
}
void SetCenter(zs::PrimitiveCollider& c, zs::Vector3 center) {
  if (c.center() != center) c.set_center(center);
}
void SetEnabled(zs::Component& c, bool enabled) {
  if (c.enabled() != enabled) c.set_enabled(enabled);
}

// Null both without a player and without a current weapon; callers test the result once for the
// two cases.
WeaponBehavior* CurrentWeapon(const FPSPlayer* player) {
  return player ? player->WeaponBehaviorComponent.get() : nullptr;
}

}  // namespace

// ---- Geometry ----

float FPSRigidBodyWalker::CapsuleRadius() const {
  // The fallback keeps the casts usable on an object without a capsule.
  zs::CapsuleCollider* c = capsule.get();
  return c ? c->radius() : 0.4f;
}

// Lowest point of the capsule in world space. A height of 2 with the centre at 0 gives a half of
// 1; raising the centre by 0.2 lowers the half to 0.8. Without a capsule the feet are taken to be
// 1 below the origin.
zs::Vector3 FPSRigidBodyWalker::Bottom() const {
  zs::CapsuleCollider* c = capsule.get();
  float half = c ? c->height() / 2 - c->center().y : 1;
  return transform().position() - zs::Vec3::up * half;
}

// Tells whether a capsule of the given height would fit on the present feet. With a check radius
// of 0.45, r is 0.405: the lower sphere starts 0.05 above the feet so the floor does not count as
// an obstacle, and for height 2 the upper sphere ends at 1.9. The max keeps the top centre above
// the lower one for very small heights. Triggers are ignored.
bool FPSRigidBodyWalker::HeadRoom(float capsuleHeight) const {
  float r = 0.9f * capsuleCheckRadius;
  zs::Vector3 feet = Bottom() + zs::Vec3::up * (r + 0.05f);
  zs::Vector3 top = Bottom() + zs::Vec3::up * std::max(capsuleHeight - 0.1f - r, r + 0.06f);
  return !zs::Physics::CheckCapsule(feet, top, r, clipMask.value, zs::QueryTriggerInteraction::Ignore);
}

// A missing clip is skipped; without a camera the sound comes from the body.
void FPSRigidBodyWalker::PlayAtCamera(const std::shared_ptr<zs::AudioClip>& clip, float volume) {
  if (!clip) return;
  zs::Vector3 at = CameraObj ? CameraObj->transform().position() : transform().position();
  PlayAudioAtPos::PlayClipAt(clip, at, volume, 0, 1, 1, 20);
}

// Does nothing unless the camera has an animator with a controller. The playback speed is put back
// to 1 first, so a speed set elsewhere does not carry over into this animation.
void FPSRigidBodyWalker::CameraTrigger(const char* trigger) {
  zs::Animator* animator = CameraObj ? CameraObj->GetComponent<zs::Animator>() : nullptr;
  if (!animator || !animator->controller) return;
  animator->speed = 1;
  animator->SetTrigger(trigger);
}

// ---- Lifecycle ----

void FPSRigidBodyWalker::Start() {
  // The camera parts are optional: without a camera control these references stay unset and later
  // code tests them. A CameraObj assigned in the editor wins over the one found here.
  CameraControl* control = MainCameraControl();
  CameraControlComponent = control;
  if (control) {
    if (!CameraObj) CameraObj = &control->gameObject();
    MouseLookComponent = control->GetComponent<SmoothMouseLook>();
    FootstepsComponent = control->GetComponent<Footsteps>();
  }
  FPSPlayerComponent = GetComponent<FPSPlayer>();
  InputComponent = GetComponent<InputControl>();
  body = GetComponent<zs::Rigidbody>();
  capsule = GetComponent<zs::CapsuleCollider>();
  ObjectPool::playerCapsule = capsule.get();
  headCol = GetComponent<zs::SphereCollider>();
  if (zs::GameObject* lean = leanObj.get()) leanCol = lean->GetComponent<zs::CapsuleCollider>();
  if (zs::Rigidbody* b = body.get()) {
    // Contacts must not tip the capsule over; its yaw is written by Update alone.
    b->set_freezeRotation(true);
    b->set_useGravity(true);
  }
  // Held within 0 to 1, these factors can slow the player but not speed him up.
  for (float* p : {&backwardSpeedPercentage, &crouchSpeedPercentage, &proneSpeedPercentage, &strafeSpeedPercentage,
                   &zoomSpeedPercentage})
    *p = zs::Mathf::Clamp01(*p);
  staminaForSprintAmt = staminaForSprint;
  moveSpeedMult = 1;
  if (zs::CapsuleCollider* c = capsule.get()) {
    // The height goes first because the values below are derived from it. For a standing height of
    // 2 the height modifier is -0.24, the ground cast height 0.9 and the slope ray 2.6.
    c->set_height(standingCapsuleheight);
    playerHeightMod = standingCapsuleheight - 2.24f;
    capsuleCheckRadius = 0.9f * c->radius();
    if (auto* lean = dynamic_cast<zs::CapsuleCollider*>(leanCol.get())) lean->set_radius(capsuleCheckRadius);
    capsuleCastHeight = 0.45f * c->height();
    rayCastHeight = 1.3f * c->height();
    // Rescales the tuned value in place, so it must run once per player: 4 / (1 + 0.24 / 2) gives
    // about 3.57. A capsule 2.24 high leaves it unchanged.
    jumpSpeed = jumpSpeed / (1 - playerHeightMod / c->height());
    if (c->sharedMaterial) c->material();  // the body's own material, for the friction switch
  }
  // Starts at the body's origin, above the feet, so the first low contact replaces it.
  lowpos_ = transform().position().y;
  // The mode is expressed as the longest press that still counts as a tap: 0 ends the sprint on
  // release, 999 seconds makes practically any press a toggle, and 0.4 lets a tap toggle while a
  // longer hold ends on release.
  sprintDelay = sprintMode == sprintType::hold ? 0.0f : sprintMode == sprintType::toggle ? 999.0f : 0.4f;
  midPos = standingCamHeight;
  speed = walkSpeed;
}

void FPSRigidBodyWalker::Update() {
  InputControl* input = InputComponent.get();
  if (!input) return;
  // Refreshed before the stance code, since HeadRoom and the casts of the physics step are sized
  // by it.
  capsuleCheckRadius = 0.9f * CapsuleRadius();
  // Pitch and roll are dropped so the capsule stays upright while movement follows the view.
  if (zs::GameObject* cam = CameraObj.get()) {
    float yaw = zs::Quat::EulerAngles(cam->transform().rotation()).y;
    transform().set_rotation(zs::Quat::Euler(0, yaw, 0));
  }
  // Stance comes before the jump: Proning stamps landStartTime when a jump press stands the player
  // up, and Jumping then refuses that same press.
  Crouching();
  Proning();
  // 5. How far the camera has risen since the last stance change.
  float camAbove = CameraControlComponent ? CameraControlComponent->camHeight : midPos;
  // The limits are fractions of the camera heights. With the defaults, 0.8455 counts as standing,
  // and 0.225 lies between the crouched height of 0.45 and the prone height of -0.2. Crouching
  // needs crouchRisen before it will lower the player.
  if (camAbove > 0.95f * standingCamHeight) {
    camDampSpeed = 0.1f;
    if (!prone) proneRisen = true;
  }
  if (camAbove > 0.5f * crouchingCamHeight && !crouchRisen) {
    camDampSpeed = 0.1f;
    crouchRisen = true;
  }
  // Uses the moving flag before it is recomputed below, so it describes the previous frame.
  proneMove = moving && prone;
  // 6. Moving, and the friction that keeps a standing body still.
  moving = std::fabs(inputY) > 0.15f || std::fabs(inputX) > 0.15f;
  // The material is touched on a change alone. Maximum combining with friction 1 holds a standing
  // body on a slope; Minimum with 0.01 keeps walls and floor from dragging on a moving one.
  if (lowerMoveFriction && moving != wasMoving_)
    if (zs::CapsuleCollider* c = capsule.get()) {
      zs::PhysicMaterial& m = c->material();
      m.frictionCombine = moving ? zs::PhysicMaterialCombine::Minimum : zs::PhysicMaterialCombine::Maximum;
      m.staticFriction = m.dynamicFriction = moving ? 0.01f : 1.0f;
    }
  wasMoving_ = moving;
  SprintRequest();
  Jumping();
}

// Turns a held key into single stance changes. crouchState_ is a latch: set once the press has
// been handled, cleared when the key is up, so holding crouch does not flip the stance again and
// again.
void FPSRigidBodyWalker::Crouching() {
  InputControl* input = InputComponent.get();
  if (!allowCrouch) return;
  float now = zs::Time::time();
  if (!input->crouchHold || swimming || climbing) {
    crouchState_ = false;
    // Sprinting, climbing and swimming end a crouch, but under a low ceiling the player stays down
    // until there is room.
    if ((sprintActive || climbing || swimming) && crouched && HeadRoom(standingCapsuleheight)) {
      crouched = false;
      camDampSpeed = 0.2f;
    }
  }
  if (input->crouchHold && !crouchState_ && now > lastCrouchTime + crouchDelay) {
    if (!crouched && crouchRisen) {
      if (!prone) {
        crouched = true;
        // Rising from prone to crouched makes the capsule taller, from about 1.09 to 1.25, hence
        // the room test; going down from standing needs none.
        camDampSpeed = 0.1f;
      } else if (HeadRoom(crouchingCapsuleHeight)) {
        crouched = true;
        crouchRisen = false;
        prone = false;
        camDampSpeed = 0.15f;
      }
      // Both stamps are set so that a prone press must also wait out its own delay after this
      // change.
      lastCrouchTime = lastProneTime = now;
      sprintActive = false;
    } else if (HeadRoom(standingCapsuleheight)) {
      crouched = false;
      camDampSpeed = 0.2f;
      lastCrouchTime = now;
    }
    // Latched even when the ceiling refused the change, so the player has to press again instead
    // of popping up later.
    crouchState_ = true;
  }
}

// Same latch scheme as Crouching, with the extra demand that the player is on the ground, so
// nobody drops prone in mid-air.
void FPSRigidBodyWalker::Proning() {
  InputControl* input = InputComponent.get();
  if (!allowProne) return;
  float now = zs::Time::time();
  if (!input->proneHold || swimming || climbing || !grounded) {
    proneState_ = false;
    if ((sprintActive || climbing || swimming) && prone && HeadRoom(standingCapsuleheight)) {
      prone = false;
      camDampSpeed = 0.2f;
    }
  }
  if (input->proneHold && !proneState_ && now > lastProneTime + proneDelay && grounded) {
    if (!prone) {
      // Crouched and prone exclude each other, so entering one clears the other.
      crouched = false;
      prone = true;
      sprintActive = false;
      camDampSpeed = 0.1f;
    } else if (HeadRoom(standingCapsuleheight)) {
      prone = false;
      camDampSpeed = 0.2f;
    }
    // Stamped even when standing up was refused, which makes the next attempt wait for proneDelay.
    lastProneTime = lastCrouchTime = now;
    crouchRisen = proneRisen = false;
    proneState_ = true;
  }
  // 4. Jump pressed while down stands the player up; the jump itself waits.
  if (input->jumpPress && (crouched || prone) && HeadRoom(standingCapsuleheight)) {
    crouched = prone = false;
    camDampSpeed = 0.2f;
    // Counting this as a landing starts the anti-bunny-hop wait, 0.35 seconds by default, so a
    // jump needs a later press.
    lastProneTime = lastCrouchTime = landStartTime = now;
  }
}

// Handles touchdown first, then takeoff, then the rearming of the button. A jump needs jumpBtn,
// which is taken away at takeoff and at touchdown and comes back at the end of this method.
void FPSRigidBodyWalker::Jumping() {
  InputControl* input = InputComponent.get();
  FPSPlayer* player = FPSPlayerComponent.get();
  float now = zs::Time::time();
  if (now > airTime + 0.2f) landState_ = false;
  // The ground cast still reaches the floor just after takeoff, so the first 0.1 seconds of a jump
  // do not count as landed.
  if (grounded && jumping && now > jumpTimer + 0.1f) {
    // landState_ is shared with Landing, which leaves out its sound while the flag is set.
    if (!inWater && !landState_) {
      PlayAtCamera(landfx);
      landState_ = true;
      if (player && player->WeaponPivotComponent) player->WeaponPivotComponent->PlayLandAnim();
    }
    CameraTrigger("CamLand");
    jumpBtn = false;
    jumpfxState_ = true;
    jumping = false;
  }
  if (grounded && !jumping && allowJumping && input->jumpPress) {
    WeaponBehavior* weapon = CurrentWeapon(player);
    // Aiming forbids the jump unless the current weapon permits it.
    bool aimOk = !(player && player->zoomed) || (weapon && weapon->canJumpZoom);
    // Ray and contacts must agree that the ground is too steep; one of them alone may have met an
    // edge.
    bool steep = rayTooSteep && capsuleTooSteep && !inWater;
    if (aimOk && jumpBtn && !crouched && !prone && !belowWater && canWaterJump && !climbing &&
        now > landStartTime + antiBunnyHopFactor && !steep) {
      jumpTimer = now;
      if (jumpfxState_ && player) {
        PlayAtCamera(player->jumpfx);
        jumpfxState_ = false;
      }
      if (player && player->WeaponPivotComponent) player->WeaponPivotComponent->PlayJumpAnim();
      CameraTrigger("CamJump");
      // Takeoff speed follows v = sqrt(2gh), so jumpSpeed acts as a height and gravity must point
      // down. With 3.57 and a gravity of -9.81 this is about 8.4, under the default upward limit
      // of 9. Gravity adds a second pull in the air, so the real rise is about half that height.
      // VelocityChange makes the result independent of mass.
      if (zs::Rigidbody* b = body.get())
        b->AddForce(zs::Vec3::up * std::sqrt(-2 * jumpSpeed * zs::Physics::gravity().y), zs::ForceMode::VelocityChange);
      jumping = true;
      jumpBtn = false;
    }
  }
  // Rearming needs a released key and the landing wait, so holding jump does not make the player
  // bounce.
  if (grounded && !jumping && !input->jumpHold && now > landStartTime + antiBunnyHopFactor) jumpBtn = true;
}

// ---- Physics step ----

void FPSRigidBodyWalker::FixedUpdate() {
  // A paused game must not advance stamina, timers or forces.
  if (zs::Time::timeScale() == 0) return;
  zs::Rigidbody* b = body.get();
  InputControl* input = InputComponent.get();
  FPSPlayer* player = FPSPlayerComponent.get();
  if (!b || !input) return;
  float dt = zs::Time::deltaTime();
  velocity_ = b->velocity();
  // A walker without a player component counts as healthy and keeps working.
  float health = player ? player->hitPoints : 100;
  bool restarting = player && player->restarting;

  // 2. Input shaping, with the forward obstacle cast.
  if (health > 1) {
    // With 1 hit point or less the input is no longer read, and Velocity stops driving the body
    // too.
    ShapeInput(dt);
  }
  if (restarting) inputX = inputY = 0;
  float xRate = swimming ? 3.0f : InputLerpSpeed;
  // Each step closes a share of the remaining gap: rate 12 and a step of 0.02 give 24 percent, so
  // input 1 is followed as 0.24, then 0.42. In water the rate is 3. The forward rate comes from
  // ShapeInput, which raises it at an obstacle to stop quickly.
  inputXSmoothed = zs::Mathf::Lerp(inputXSmoothed, inputX, dt * xRate);
  inputYSmoothed = zs::Mathf::Lerp(inputYSmoothed, inputY, dt * yRate_);

  // 3. The weapon is lowered while climbing, holding breath or holding an object.
  bool hide =
      (holdingBreath && lowerGunForSwim) || (climbing && lowerGunForClimb) || (holdingObject && lowerGunForHold);
  // Runs on the step where hiding begins, so a grenade throw or weapon pull is cancelled once and
  // not in each step.
  if (hide && !hideState_) {
    if (player && player->PlayerWeaponsComponent) {
      player->PlayerWeaponsComponent->pullGrenadeState = false;
      player->PlayerWeaponsComponent->offhandThrowActive = false;
    }
    if (WeaponBehavior* weapon = CurrentWeapon(player)) weapon->CancelWeaponPull(true);
  }
  hideState_ = hide;
  // Hiding takes effect at once. Showing the weapon again is held back for one that has no ammo
  // and neither the doReload nor the nonReloadWeapon flag; hideWeapon then keeps its value.
  if (hide || !CurrentWeapon(player) || CurrentWeapon(player)->doReload || CurrentWeapon(player)->nonReloadWeapon ||
      CurrentWeapon(player)->ammo > 0)
    hideWeapon = hide;

  // 4. Airborne tracking.
  float height = transform().position().y;
  float now = zs::Time::time();
  // The fall is measured from where the ground was lost, not from the highest point, so a jump on
  // level ground ends with a drop near zero. The distance is negative while the player is above
  // that level.
  if (!grounded) {
    if (!falling) {
      airTime = now;
      falling = true;
      fallStartLevel = height;
    }
    fallingDistance = fallStartLevel - height;
  }

  StepUp(checkDirection_);
  // 6. The camera eases over step-ups.
  if (CameraControl* control = CameraControlComponent.get())
    control->camSmoothSpeed = now < lastStepTime + 0.3f ? 0.12f : 0.05f;
  Landing();
  Sprinting(dt);
  Posture(dt);
  Leaning(dt);
  // 16. Climbing.
  if (climbing && !jumping) {
    zs::Vector3 v = b->velocity();
    if (input->moveY > 0.1f) {
      float pitch = MouseLookComponent ? MouseLookComponent->inputY : 0;
      verticalSpeedAmt_ = zs::Mathf::Clamp(0.25f * climbSpeed * (pitch / 48) + 0.2f, -climbSpeed, climbSpeed);
      v.y = verticalSpeedAmt_;
    } else {
      v.y = 0;
    }
    b->set_velocity(v);
  }
  // 17. Drowning (water zones set holdingBreath).
  if (!(player && player->invulnerable)) {
    if (holdingBreath) {
      if (underwaterStart_ < 0) underwaterStart_ = now;
      if (now > underwaterStart_ + holdBreathDuration / 1.5f) drowning = true;
      if (now > underwaterStart_ + holdBreathDuration && now > lastDrownTime_ + 1.75f && player) {
        lastDrownTime_ = now;
        player->ApplyDamage(drownDamage, nullptr, false);
      }
    } else {
      if (drowning && player) PlayAtCamera(player->gasp, 0.75f);
      drowning = false;
      underwaterStart_ = -1;
    }
  }
  // Order matters here: Velocity needs this step's grounded and rayTooSteep, and Gravity comes
  // last to limit the upward speed.
  Ground();
  Slope(checkDirection_);
  Velocity(dt);
  Gravity();
}

// Turns raw axes into inputX and inputY after looking for an obstacle in the wanted direction. The
// cast is short, 0.452 with the default heights and about 0.11 when prone, and uses less than half
// the check radius so it does not catch on things beside the player.
void FPSRigidBodyWalker::ShapeInput(float dt) {
  InputControl* input = InputComponent.get();
  FPSPlayer* player = FPSPlayerComponent.get();
  float r = capsuleCheckRadius;
  zs::Vector3 pos = transform().position();
  float low = prone ? 0.0f : 0.3f * r;
  float high = prone ? 0.25f : crouched ? 0.75f : 0.5f;
  capsuleCastDist = prone ? 0.25f * r : 0.2f * playerHeightMod + 0.5f;
  zs::Vector3 local{input->moveX * limitStrafeSpeed, 0, input->moveY * limitStrafeSpeed};
  checkDirection_ = transform().TransformDirection(local);
  float pitch = MouseLookComponent ? MouseLookComponent->inputY : 0;
  yRate_ = swimming ? 3.0f : InputLerpSpeed;
  bool blocked = false, nonCounting = false;
  // Skipped while climbing, where a surface in front is expected, and without input, since a zero
  // vector cannot be normalized.
  if (glm::length(checkDirection_) > 0.01f && !climbing &&
      zs::Physics::CapsuleCast(pos - zs::Vec3::up * low, pos + zs::Vec3::up * high, 0.45f * r,
                               glm::normalize(checkDirection_), hit_, capsuleCastDist, clipMask.value,
                               zs::QueryTriggerInteraction::Ignore)) {
    bool hasBody = hit_.rigidbody.get() != nullptr;
    // A fixed obstacle blocks a grounded player, and within half a second of leaving the ground
    // anything hit does. Other hits, such as a movable body met on the ground, still let the
    // player push forward.
    blocked = (!hasBody && grounded) || zs::Time::time() < airTime + 0.5f;
    nonCounting = !blocked;
  }
  float deadzone = input->deadzone;
  if (blocked) {
    // Forward input is dropped so the body is not pressed into the obstacle, while backing away
    // still works.
    inputY = input->moveY < -deadzone && !(prone && pitch > 25) ? input->moveY : 0;
    yRate_ = 128;
  } else if (nonCounting) {
    inputY = input->moveY > deadzone ? input->moveY : 0;
  } else if (sprintActive && forwardSprintOnly) {
    inputY = 1;
  } else if (sprintActive) {
    float target = std::fabs(input->moveY) > deadzone ? Sign(input->moveY) : 0;
    inputY = zs::Mathf::MoveTowards(inputY, target, dt * yRate_);
  } else if (prone && pitch > 25) {
    // Clearing the smoothed value as well stops a prone player at once instead of letting him
    // glide on.
    inputY = inputYSmoothed = 0;
  } else {
    inputY = std::fabs(input->moveY) > deadzone ? input->moveY : 0;
  }
  // Sprinting sideways is all or nothing: input beyond 0.4 becomes full, smaller input becomes 0.
  if (sprintActive)
    inputX = std::fabs(input->moveX) > 0.4f ? Sign(input->moveX) : 0;
  else if (prone && pitch > 25)
    inputX = inputXSmoothed = 0;
  else
    inputX = input->moveX;
  if (player && player->restarting) inputX = inputY = 0;
}

// Finds a ledge with three rays: a low one must hit a nearly vertical fixed face, a high one must
// pass over it, and one cast down beyond the edge finds its top.
void FPSRigidBodyWalker::StepUp(zs::Vector3 direction) {
  float now = zs::Time::time();
  if (crouched) {
    // Dates the last step back beyond the 0.3 second window, so neither the camera easing nor the
    // grounded grace applies to a crouched player.
    lastStepTime = now - 0.4f;
    return;
  }
  if (!grounded || glm::length(direction) < 0.01f || now < lastStepTime + stepDelay) return;
  zs::Vector3 dir = glm::normalize(direction);
  float r = CapsuleRadius();
  float stepDist = 1.6f * r;
  zs::Vector3 bottom = Bottom();
  zs::Vector3 lowOrigin = bottom + zs::Vec3::up * (0.7f * r);
  zs::Vector3 highOrigin = bottom + zs::Vec3::up * maxStepHeight;
  int mask = clipMask.value;
  if (!zs::Physics::Raycast(lowOrigin, dir, hit_, stepDist, mask, zs::QueryTriggerInteraction::Ignore)) return;
  if (hit_.rigidbody.get()) return;
  // Must be read before the downward ray below overwrites hit_. Surfaces under 85 degrees are
  // slopes, not steps.
  if (zs::Vec::Angle(hit_.normal, zs::Vec3::up) < 85) return;
  if (zs::Physics::Raycast(highOrigin, dir, stepDist, mask, zs::QueryTriggerInteraction::Ignore)) return;
  if (!zs::Physics::Raycast(highOrigin + dir * stepDist, zs::Vec3::down, hit_, maxStepHeight, mask,
                            zs::QueryTriggerInteraction::Ignore))
    return;
  // With a step limit of 0.8 and a ray that travels 0.3, the rise is 0.5. For radius 0.5 that
  // exceeds 0.45, so the body is lifted by 0.25 and forward motion has to carry it over the rest.
  float rise = maxStepHeight - hit_.distance;
  if (rise <= 0.9f * r) return;
  if (zs::Rigidbody* b = body.get()) b->set_position(b->position() + zs::Vec3::up * (rise / 2));
  lastStepTime = now;
}

// Closes the fall opened in FixedUpdate. A drop over 2 gives sound and animation; one over
// fallDamageThreshold also hurts, so 8 units at multiplier 2 cost 16 hit points. Water prevents
// both.
void FPSRigidBodyWalker::Landing() {
  if (!grounded || !falling) return;
  FPSPlayer* player = FPSPlayerComponent.get();
  float drop = fallStartLevel - transform().position().y;
  fallingDistance = 0;
  // Starts the wait that Jumping demands before the next jump.
  landStartTime = zs::Time::time();
  if (drop > 2 && !inWater) {
    if (!landState_) {
      PlayAtCamera(landfx);
      landState_ = true;
    }
    if (player && player->WeaponPivotComponent) player->WeaponPivotComponent->PlayLandAnim();
    CameraTrigger("CamLand");
  }
  if (drop > fallDamageThreshold && !inWater) CalculateFallingDamage(drop);
  falling = false;
}

// 8. Sprint requests, read per frame: a press or release lasts one frame,
// which a physics step may not see.
void FPSRigidBodyWalker::SprintRequest() {
  InputControl* input = InputComponent.get();
  WeaponBehavior* weapon = CurrentWeapon(FPSPlayerComponent.get());
  float now = zs::Time::time();
  if (allowSprinting) {
    // In forward-only mode sideways input does not count as movement, so releasing the key then
    // ends the sprint whatever the length of the press.
    bool noMove = inputY == 0 && (forwardSprintOnly || inputX == 0);
    if (noMove) {
      if (!input->sprintHold) sprintActive = false;
    } else {
      if (input->sprintHold && !sprintHeld_) {
        sprintStart_ = now;
        sprintActive = !sprintActive;
      } else if (!input->sprintHold && sprintHeld_) {
        // The press is measured in game time, so the tap limit shrinks with the time scale: at
        // half speed 0.4 becomes 0.2 game seconds, which is still 0.4 real ones.
        if (now - sprintStart_ > sprintDelay * zs::Time::timeScale()) sprintActive = false;
      }
    }
  }
  // Updated even when sprinting is not allowed, so a key already held is not taken for a new press
  // later.
  sprintHeld_ = input->sprintHold;
  if (sprintActive && input->reloadPress && !sprintReload && weapon && weapon->CheckForReload()) {
    sprintActive = false;
    cancelSprint = true;
  }
}

void FPSRigidBodyWalker::Sprinting(float dt) {
  InputControl* input = InputComponent.get();
  FPSPlayer* player = FPSPlayerComponent.get();
  WeaponBehavior* weapon = CurrentWeapon(player);
  float now = zs::Time::time();
  // 9. Refusals.
  bool aiming = player && player->zoomed;
  // Anything that must not be combined with running: firing, aiming, not heading forward in
  // forward-only mode, swimming, climbing, a melee attack or empty stamina.
  bool refuse = (sprintActive && input->fireHold) || (sprintActive && input->zoomHold && weapon && weapon->canZoom) ||
                (aiming && input->fireHold) ||
                (forwardSprintOnly && ((inputY <= 0 && inputX != 0) || input->moveY <= 0 || inputY < 0)) ||
                (jumping && jumpCancelsSprint) || swimming || climbing || (weapon && weapon->meleeActive) ||
                (limitedSprint && staminaForSprintAmt <= 0);
  if (refuse && sprintActive) {
    sprintActive = false;
    cancelSprint = true;
  } else if (refuse && (input->fireHold || (input->zoomHold && weapon && weapon->canZoom))) {
    cancelSprint = true;
  }
  // 10. Stamina out.
  if (limitedSprint && staminaForSprintAmt <= 0) {
    // The flag makes the sound play once per exhaustion; a full refill clears it.
    if (catchBreathSound && !breathFxState_ && player) {
      PlayAtCamera(player->catchBreath);
      breathFxState_ = true;
    }
    staminaDepleted = true;
  }
  // A cancelled sprint stays cancelled while zoom is held, so aiming does not fall back into a
  // run.
  if (!sprintActive && !input->zoomHold) cancelSprint = false;
  // 11. Running.
  bool forward = forwardSprintOnly ? inputY > 0 : moving;
  canRun = sprintActive && grounded && !crouched && !prone && !cancelSprint && forward;
  if (canRun) {
    // Running takes the player out of aiming.
    if (player) player->zoomed = false;
    // Stamina is counted in seconds of running, so the default 5 lasts five seconds.
    if (limitedSprint) staminaForSprintAmt = std::max(0.0f, staminaForSprintAmt - dt);
    runState_ = true;
  } else {
    if (runState_) {
      sprintStopTime = now;
      runState_ = false;
    }
    // Stamina comes back at one per second unless it was used up with sprintRegenWait on: then
    // nothing returns until sprintRegenTime has passed since the last run, and the whole amount
    // comes back at once.
    if (!sprintRegenWait) {
      staminaForSprintAmt = std::min(staminaForSprint, staminaForSprintAmt + dt);
    } else if (!staminaDepleted) {
      staminaForSprintAmt = std::min(staminaForSprint, staminaForSprintAmt + dt);
    } else if (now > sprintStopTime + sprintRegenTime) {
      staminaForSprintAmt = staminaForSprint;
      staminaDepleted = false;
      breathFxState_ = false;
    }
  }
  // 12. Speed.
  if (canRun)
    speed = Approach(speed, sprintSpeed, 12, dt, 0.1f);
  else
    speed = Approach(speed, swimming ? swimSpeed : walkSpeed * moveSpeedMult, 16, dt, 0.1f);
  // 13. Speed factors.
  bool low = midPos < standingCamHeight;
  zoomSpeedAmt = zs::Mathf::MoveTowards(zoomSpeedAmt, zoomSpeed ? zoomSpeedPercentage : 1.0f, dt);
  crouchSpeedAmt = zs::Mathf::MoveTowards(crouchSpeedAmt, crouched || low ? crouchSpeedPercentage : 1.0f, dt);
  proneSpeedAmt = zs::Mathf::MoveTowards(proneSpeedAmt, prone && low ? proneSpeedPercentage : 1.0f, dt);
  speedAmtY = zs::Mathf::MoveTowards(speedAmtY, inputY < 0 ? backwardSpeedPercentage : 1.0f, dt);
  speedAmtX = zs::Mathf::MoveTowards(speedAmtX, inputX != 0 && inputY == 0 ? strafeSpeedPercentage : 1.0f, dt);
}

// Picks the camera height and moves the capsule toward the stance. The rates scale with standing
// height / 2.24: at height 2, crouching shrinks it at about 3.57 per second, taking 0.21 seconds
// down to 1.25. Prone or dead sets about 1.09 at once.
void FPSRigidBodyWalker::Posture(float dt) {
  if (zs::Time::timeSinceLevelLoad() < 0.5f) return;
  zs::CapsuleCollider* c = capsule.get();
  if (!c) return;
  FPSPlayer* player = FPSPlayerComponent.get();
  float factor = playerHeightMod / 2.24f + 1;
  bool dead = player && player->hitPoints < 1;
  if (prone || dead) {
    midPos = proneCamHeight;
    SetHeight(*c, crouchingCapsuleHeight / 1.15f);
  } else if (crouched) {
    midPos = crouchingCamHeight;
    SetHeight(*c, std::max(crouchingCapsuleHeight, c->height() - 4 * factor * dt));
  } else {
    midPos = standingCamHeight;
    SetHeight(*c, std::min(standingCapsuleheight, c->height() + 3.6f * factor * dt));
  }
}

// Publishes the lean twice: leanAmt jumps to its goal and moves the colliders at once, while
// leanPos eases after it.
void FPSRigidBodyWalker::Leaning(float dt) {
  InputControl* input = InputComponent.get();
  FPSPlayer* player = FPSPlayerComponent.get();
  zs::Collider* lean = leanCol.get();
  if (!allowLeaning || leanDistance <= 0) {
    if (lean) SetEnabled(*lean, false);
    leanAmt = 0;
  } else {
    bool alive = !player || player->hitPoints >= 1;
    // Holding both keys cancels out.
    bool one = input->leanLeftHold != input->leanRightHold;
    float target = 0;
    if (zs::Time::timeSinceLevelLoad() > 0.5f && alive && !sprintActive && !prone && grounded && one) {
      float factor = crouched ? crouchLeanAmt : standLeanAmt;
      float side = input->leanLeftHold ? -1.0f : 1.0f;
      zs::Vector3 dir = transform().right() * side;
      zs::Vector3 bottom = Bottom() + zs::Vec3::up * capsuleCheckRadius;
      zs::Vector3 top = transform().position() + zs::Vec3::up * 0.5f;
      // The whole way to the side must be free; an obstacle means no lean at all, not a shorter
      // one.
      if (!zs::Physics::CapsuleCast(bottom, top, capsuleCheckRadius * 0.9f, dir, hit_, leanDistance * factor,
                                    clipMask.value, zs::QueryTriggerInteraction::Ignore))
        target = side * leanDistance * factor;
    }
    leanAmt = target;
    if (lean) {
      SetEnabled(*lean, std::fabs(leanAmt) > 0.1f);
      if (auto* col = dynamic_cast<zs::CapsuleCollider*>(lean)) {
        SetHeight(*col, crouched ? 0.75f : 1.5f);
        SetCenter(*col, {leanAmt, 0.3f, 0});
      }
    }
  }
  if (zs::SphereCollider* head = headCol.get()) SetCenter(*head, {leanAmt, head->center().y, 0});
  leanPos = zs::Mathf::SmoothDamp(leanPos, leanAmt, leanVel_, 0.1f, zs::Mathf::kInfinity, dt);
}

// Casts a narrowed capsule downward. At height 2 and radius 0.5 it reaches about 1.49 below the
// origin, nearly 0.5 past the feet, so small dips do not end contact.
void FPSRigidBodyWalker::Ground() {
  float r = capsuleCheckRadius;
  zs::Vector3 p1 = transform().position();
  zs::Vector3 p2 = p1 + zs::Vec3::up * (0.8f * CapsuleRadius());
  float now = zs::Time::time();
  if (zs::Physics::CapsuleCast(p1, p2, 0.9f * r, zs::Vec3::down, hit_, 1.2f * capsuleCastHeight, clipMask.value,
                               zs::QueryTriggerInteraction::Ignore)) {
    grounded = true;
    if (!inWater && !swimming) {
      Footsteps* steps = FootstepsComponent.get();
      zs::Transform* struck = hit_.transform();
      const std::string tag = struck ? struck->gameObject().tag : std::string();
      if (steps) {
        // Dirt is the default for other tags and for climbing; a clip that is not set leaves the
        // previous landing sound in place.
        const std::shared_ptr<zs::AudioClip>* clip = &steps->dirtLand;
        if (!climbing) {
          if (tag == tags::kWater)
            clip = &steps->waterLand;
          else if (tag == tags::kWood)
            clip = &steps->woodLand;
          else if (tag == tags::kMetal)
            clip = &steps->metalLand;
          else if (tag == tags::kStone)
            clip = &steps->stoneLand;
        }
        if (*clip) landfx = *clip;
      }
    }
  } else if (climbing) {
    // Climbing and swimming count as grounded so that the fall logic stays off and movement stays
    // on.
    grounded = true;
    if (Footsteps* steps = FootstepsComponent.get(); steps && steps->dirtLand) landfx = steps->dirtLand;
  } else if (swimming) {
    grounded = true;
  } else if (now > lastStepTime + 0.3f) {
    grounded = false;
  }
}

// Finds steep ground that rises in the direction of travel, and hands the ground's tag to the
// footsteps on the way.
void FPSRigidBodyWalker::Slope(zs::Vector3 direction) {
  zs::Vector3 pos = transform().position();
  int mask = clipMask.value;
  if (!zs::Physics::Raycast(pos, zs::Vec3::down, hit_, rayCastHeight, mask, zs::QueryTriggerInteraction::Ignore)) {
    rayTooSteep = false;
    return;
  }
  if (zs::Transform* struck = hit_.transform())
    if (Footsteps* steps = FootstepsComponent.get()) steps->materialType = struck->gameObject().tag;
  // Saved now because the second ray reuses hit_.
  float below = hit_.point.y;
  if (zs::Vec::Angle(hit_.normal, zs::Vec3::up) > static_cast<float>(slopeLimit) && !inWater) {
    zs::Vector3 ahead =
        glm::length(direction) > 0.01f ? glm::normalize(direction) * capsuleCheckRadius : zs::Vector3{0.0f};
    // Ground that is lower ahead means going downhill, which is allowed. Without a direction both
    // rays meet the same point, and the slope counts as too steep.
    if (zs::Physics::Raycast(pos + ahead, zs::Vec3::down, hit_, rayCastHeight, mask,
                             zs::QueryTriggerInteraction::Ignore))
      rayTooSteep = hit_.point.y >= below;
    else
      rayTooSteep = false;
  } else {
    rayTooSteep = false;
  }
}

void FPSRigidBodyWalker::Velocity(float /*dt*/) {
  zs::Rigidbody* b = body.get();
  FPSPlayer* player = FPSPlayerComponent.get();
  InputControl* input = InputComponent.get();
  float now = zs::Time::time();
  float health = player ? player->hitPoints : 100;
  bool restarting = player && player->restarting;
  if ((grounded || climbing || swimming || now < airTime + 0.45f) && health > 1 && !restarting) {
    // Full input on both axes would be 1.41 long; times 0.7071 it has length 1 again.
    limitStrafeSpeed = std::fabs(inputX) > 0.5f && std::fabs(inputY) > 0.5f ? diagonalStrafeAmt : 1.0f;
    zs::Vector3 local{inputXSmoothed * limitStrafeSpeed, 0, inputYSmoothed * limitStrafeSpeed};
    zs::Vector3 moveDirection = transform().TransformDirection(local) * speed * speedAmtX * speedAmtY * crouchSpeedAmt *
                                proneSpeedAmt * zoomSpeedAmt;
    if (!(capsuleTooSteep && rayTooSteep) || climbing || swimming) {
      zs::Vector3 change = moveDirection - b->velocity();
      float limit = static_cast<float>(maxVelocityChange);
      // Limits the push per axis and step: from rest to a speed of 9 takes two steps at a limit of
      // 5. Vertical change is zeroed so that jumps and falls are left to the physics, except on a
      // climb.
      change.x = zs::Mathf::Clamp(change.x, -limit, limit);
      change.z = zs::Mathf::Clamp(change.z, -limit, limit);
      change.y = 0;
      if (climbing) {
        if (input->moveY > 0.1f) {
          change.y = verticalSpeedAmt_ - b->velocity().y;
        } else if (input->jumpHold) {
          // Jump and crouch climb up and down at three quarters of climbSpeed; inputY is set so
          // that others see a moving player.
          inputY = 1;
          change.y = climbSpeed * 0.75f - b->velocity().y;
        } else if (input->crouchHold) {
          inputY = -1;
          change.y = -climbSpeed * 0.75f - b->velocity().y;
        }
      }
      b->AddForce(change, zs::ForceMode::VelocityChange);
    }
  }
  if (health < 1 || restarting)
    if (SmoothMouseLook* look = MouseLookComponent.get()) look->set_enabled(false);
}

void FPSRigidBodyWalker::Gravity() {
  zs::Rigidbody* b = body.get();
  if (climbing) {
    b->set_useGravity(false);
  } else if (!swimming) {
    // Comes on top of the body's own gravity and so doubles the pull. It is left out for a low
    // stance on the ground.
    if (!((crouched || prone) && grounded)) b->AddForce(zs::Physics::gravity() * b->mass(), zs::ForceMode::Force);
    b->set_useGravity(true);
  } else {
    b->set_useGravity(false);
  }
  zs::Vector3 v = b->velocity();
  // Limits rising only; falling speed is not capped here.
  if (v.y > verticalSpeedLimit) {
    v.y = verticalSpeedLimit;
    b->set_velocity(v);
  }
}

// ---- Contacts ----

void FPSRigidBodyWalker::OnCollisionStay(zs::Collision& collision) {
  // Looks at contacts near the feet, leaving out those higher than the check radius, which are
  // walls. Steepness counts once the feet have risen more than 0.2 above the lowest contact since
  // the last exit, so a small steep bump does not stop the player.
  float bottom = Bottom().y;
  for (const zs::ContactPoint& contact : collision.contacts()) {
    if (contact.point.y >= bottom + capsuleCheckRadius) continue;
    lowpos_ = std::min(lowpos_, contact.point.y);
    bool steep = zs::Vec::Angle(contact.normal, zs::Vec3::up) > static_cast<float>(slopeLimit) && !inWater;
    capsuleTooSteep = steep && lowpos_ < bottom - 0.2f;
  }
}

// Starts the next contact with a clean measurement of the lowest point.
void FPSRigidBodyWalker::OnCollisionExit(zs::Collision& /*collision*/) {
  capsuleTooSteep = false;
  lowpos_ = transform().position().y;
}

void FPSRigidBodyWalker::CalculateFallingDamage(float fallDistance) {
  if (fallDamageMultiplier <= 0) return;
  if (FPSPlayer* player = FPSPlayerComponent.get())
    player->ApplyDamage(fallDistance * fallDamageMultiplier, nullptr, false);
}

}  // namespace game
