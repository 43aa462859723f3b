/*
 * Declares one component whose data is spread over six plain structs that it inherits, so other
 * code reads a field straight from the walker while each group is described for reflection
 * separately. The first two structs are settings, though Start and the update passes overwrite
 * some with derived values. The state structs are results that others may read, and a few of their
 * flags, such as climbing and swimming, are inputs that the walker itself does not set. The
 * private members carry latches and timers from one pass to the next.
 */
#pragma once
// Moves the player's body, a physics-driven capsule, and publishes the
// movement flags that the weapon, the inventory, the vitals and the zombies
// read: stances, sprint and stamina, jumping with its anti-bunny-hop guard,
// falls with landing feedback and damage, step-ups, slopes, leaning, and the
// climbing state of edge-climb zones. Stance and jump run per frame; all
// that touches the body's velocity runs in the physics step.

#include <boost/describe/enum.hpp>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

namespace game {

// Declarations are enough because the references below merely name these classes; code that
// follows a reference needs the full definition.
class FPSPlayer;
class InputControl;
class SmoothMouseLook;
class CameraControl;
class Footsteps;
class WeaponBehavior;

// Selects how a sprint press ends: Start turns hold into a tap limit of 0, toggle into 999 seconds
// and anything else into 0.4.
enum class sprintType { hold, toggle, both };
BOOST_DESCRIBE_ENUM(sprintType, hold, toggle, both)

// Tuning.
struct FPSRigidBodyWalkerTuning {
  // Speeds are units per second, except jumpSpeed: it enters the takeoff formula as a height, and
  // Start rescales it for the player's size.
  float walkSpeed = 4, sprintSpeed = 9, swimSpeed = 4, jumpSpeed = 4, climbSpeed = 4;
  // Scales the walking speed, not sprinting or swimming. Start resets it to 1, so a value set in
  // the editor does not last.
  float moveSpeedMult = 1;
  float InputLerpSpeed = 12;
  // About 1 / sqrt(2), so moving diagonally is no faster than straight ahead.
  float diagonalStrafeAmt = 0.7071f;
  // Fractions, not percents; Start clamps them to 0 to 1. They multiply, so moving backward while
  // crouched gives 0.6 * 0.55 = 0.33 of the speed.
  float backwardSpeedPercentage = 0.6f, crouchSpeedPercentage = 0.55f, proneSpeedPercentage = 0.45f,
        strafeSpeedPercentage = 0.8f, zoomSpeedPercentage = 0.6f;
  // A switch, not a speed: while true, zoomSpeedPercentage applies.
  bool zoomSpeed = false;
  bool allowSprinting = true;
  sprintType sprintMode = sprintType::both;
  // Start overwrites this from sprintMode.
  float sprintDelay = 0.4f;
  bool limitedSprint = true;
  // Seconds of running from full stamina.
  float staminaForSprint = 5;
  // When true, exhausted stamina returns in one go after sprintRegenTime; a partly used one
  // refills gradually.
  bool sprintRegenWait = true;
  float sprintRegenTime = 3;
  bool catchBreathSound = true;
  bool forwardSprintOnly = true;
  // While false, pressing reload during a sprint ends the sprint if the weapon accepts the reload.
  bool sprintReload = false;
  bool jumpCancelsSprint = false;
};
// Reflection sees the fields named in this list, so a new setting has to be added here as well.
BOOST_DESCRIBE_STRUCT(FPSRigidBodyWalkerTuning, (),
                      (walkSpeed, sprintSpeed, swimSpeed, jumpSpeed, climbSpeed, moveSpeedMult, InputLerpSpeed,
                       diagonalStrafeAmt, backwardSpeedPercentage, crouchSpeedPercentage, proneSpeedPercentage,
                       strafeSpeedPercentage, zoomSpeedPercentage, zoomSpeed, allowSprinting, sprintMode, sprintDelay,
                       limitedSprint, staminaForSprint, sprintRegenWait, sprintRegenTime, catchBreathSound,
                       forwardSprintOnly, sprintReload, jumpCancelsSprint))

// Stances and limits.
struct FPSRigidBodyWalkerStancesAndLimits {
  bool allowProne = true, allowJumping = true, allowCrouch = true, allowLeaning = true;
  // Sideways reach is leanDistance times the factor of the stance; a distance of 0 or less turns
  // leaning off.
  float leanDistance = 0.75f, standLeanAmt = 1, crouchLeanAmt = 1;
  bool lowerGunForClimb = true, lowerGunForSwim = true, lowerGunForHold = true;
  float holdBreathDuration = 15, drownDamage = 7;
  // In degrees from level ground; water is exempt.
  int slopeLimit = 40;
  // Steps up to this height can be climbed, at least stepDelay seconds apart.
  float maxStepHeight = 0.8f, stepDelay = 0.1f;
  bool lowerMoveFriction = true;
  // Caps upward speed, so it also limits a jump whose takeoff speed would be higher.
  float verticalSpeedLimit = 9;
  bool canWaterJump = true;
  float fallDamageThreshold = 5.5f, fallDamageMultiplier = 2;
  // Seconds between stance changes; a crouch and a prone press restart each other's wait.
  float crouchDelay = 0.57f, proneDelay = 0.8f;
  float antiBunnyHopFactor = 0.35f;
  // Camera heights for the three stances, copied to midPos; the prone one lies below zero.
  float standingCamHeight = 0.89f, crouchingCamHeight = 0.45f, proneCamHeight = -0.2f;
  float standingCapsuleheight = 2, crouchingCapsuleHeight = 1.25f;
  // Working values: Start derives the two heights from the standing capsule, and each input pass
  // sets the distance anew.
  float capsuleCastHeight = 0.75f, capsuleCastDist = 0.4f, rayCastHeight = 2.6f;
  // Recomputed per frame as 0.9 of the capsule radius, so casts do not scrape along walls that the
  // body touches.
  float capsuleCheckRadius = 0.5f;
  // Largest change of horizontal speed per axis in one physics step.
  int maxVelocityChange = 5;
  // -1 has all bits set and so covers all layers; exclude the player's own colliders if they could
  // be hit from outside.
  zs::LayerMask clipMask{-1};
};
BOOST_DESCRIBE_STRUCT(FPSRigidBodyWalkerStancesAndLimits, (),
                      (allowProne, allowJumping, allowCrouch, allowLeaning, leanDistance, standLeanAmt, crouchLeanAmt,
                       lowerGunForClimb, lowerGunForSwim, lowerGunForHold, holdBreathDuration, drownDamage, slopeLimit,
                       maxStepHeight, stepDelay, lowerMoveFriction, verticalSpeedLimit, canWaterJump,
                       fallDamageThreshold, fallDamageMultiplier, crouchDelay, proneDelay, antiBunnyHopFactor,
                       standingCamHeight, crouchingCamHeight, proneCamHeight, standingCapsuleheight,
                       crouchingCapsuleHeight, capsuleCastHeight, capsuleCastDist, rayCastHeight, capsuleCheckRadius,
                       maxVelocityChange, clipMask))

// Editor references.
struct FPSRigidBodyWalkerEditorReferences {
  // CameraObj may stay empty: Start then takes the object of the main camera control.
  zs::Ref<zs::GameObject> mainObj, weaponObj, CameraObj, PlayerCharacterObj;
  zs::Ref<zs::GameObject> leanObj;  // carries the lean collider
};
BOOST_DESCRIBE_STRUCT(FPSRigidBodyWalkerEditorReferences, (),
                      (mainObj, weaponObj, CameraObj, PlayerCharacterObj, leanObj))

// State (read by others).
struct FPSRigidBodyWalkerState {
  // Shaped input: obstacles, dead zone and sprinting are already worked in. The smoothed pair
  // below is what moves the body.
  float inputX = 0, inputY = 0;
  float inputXSmoothed = 0, inputYSmoothed = 0;
  bool moving = false, grounded = false, jumping = false;
  // True from the moment the ground is lost, so also while rising in a jump.
  bool falling = false;
  float fallStartLevel = 0, fallingDistance = 0;
  // airTime is the moment the ground was lost, not a duration. landStartTime is also set when a
  // jump press ends a crouch or prone stance.
  float airTime = 0, landStartTime = -16;
  bool sprintActive = false;  // the player has asked to sprint
  // canRun means really running now: requested, on the ground, upright and not cancelled.
  bool canRun = false, cancelSprint = false;
  float staminaForSprintAmt = 5;
  bool staminaDepleted = false;
};
BOOST_DESCRIBE_STRUCT(FPSRigidBodyWalkerState, (),
                      (inputX, inputY, inputXSmoothed, inputYSmoothed, moving, grounded, jumping, falling,
                       fallStartLevel, fallingDistance, airTime, landStartTime, sprintActive, canRun, cancelSprint,
                       staminaForSprintAmt, staminaDepleted))

// Stance state (read by others).
struct FPSRigidBodyWalkerStanceState {
  bool crouched = false, prone = false;
  // crouchRisen tells that the camera has come up far enough for the next crouch.
  bool crouchRisen = true, proneRisen = true;
  bool proneMove = false;
  // midPos is the camera height that the stance asks for, reached by the camera later.
  float midPos = 0.89f, camDampSpeed = 0.1f;
  bool hideWeapon = false;
  bool climbing = false, noClimbingSfx = false;
  bool inWater = false, swimming = false, belowWater = false, holdingBreath = false, drowning = false;
  // Two independent judgements, from a ray and from contacts; movement is refused when both are
  // true.
  bool rayTooSteep = false, capsuleTooSteep = false;
  // Speed before the factors below, which drift toward their goals by at most 1 per second.
  float speed = 4;
  float speedAmtX = 1, speedAmtY = 1, crouchSpeedAmt = 1, proneSpeedAmt = 1, zoomSpeedAmt = 1;
  float limitStrafeSpeed = 1;
  float playerHeightMod = -0.24f;
  // Chosen from the ground under the player while he stands, so it is ready at touchdown.
  std::shared_ptr<zs::AudioClip> landfx;
  // Permission to jump; spent at takeoff and given back after a release on the ground.
  bool jumpBtn = true;
  float leanAmt = 0.0f;  // signed lean; |leanAmt| > 0.1 counts as leaning
  float leanPos = 0.0f;
  float dropTime = -16.0f;  // game time of the last weapon drop, seconds
  // Times start at -16 so that the waits have already run out when the game time is 0.
  float lastStepTime = -16, sprintStopTime = -16, jumpTimer = -16;
  float lastCrouchTime = -16, lastProneTime = -16;
  bool holdingObject = false;
};
BOOST_DESCRIBE_STRUCT(FPSRigidBodyWalkerStanceState, (),
                      (crouched, prone, crouchRisen, proneRisen, proneMove, midPos, camDampSpeed, hideWeapon, climbing,
                       noClimbingSfx, inWater, swimming, belowWater, holdingBreath, drowning, rayTooSteep,
                       capsuleTooSteep, speed, speedAmtX, speedAmtY, crouchSpeedAmt, proneSpeedAmt, zoomSpeedAmt,
                       limitStrafeSpeed, playerHeightMod, landfx, jumpBtn, leanAmt, leanPos, dropTime, lastStepTime,
                       sprintStopTime, jumpTimer, lastCrouchTime, lastProneTime, holdingObject))

// References (taken when the player starts).
struct FPSRigidBodyWalkerReferences {
  // Any of these can be empty if the object lacks the part, so test a reference before following
  // it.
  zs::Ref<zs::CapsuleCollider> capsule;  // the body capsule
  zs::Ref<zs::Collider> leanCol;         // the lean collider
  zs::Ref<zs::SphereCollider> headCol;   // moves sideways with the lean
  zs::Ref<zs::Rigidbody> body;
  zs::Ref<FPSPlayer> FPSPlayerComponent;
  zs::Ref<InputControl> InputComponent;
  zs::Ref<SmoothMouseLook> MouseLookComponent;
  zs::Ref<CameraControl> CameraControlComponent;
  zs::Ref<Footsteps> FootstepsComponent;
};
BOOST_DESCRIBE_STRUCT(FPSRigidBodyWalkerReferences, (),
                      (capsule, leanCol, headCol, body, FPSPlayerComponent, InputComponent, MouseLookComponent,
                       CameraControlComponent, FootstepsComponent))

class FPSRigidBodyWalker : public zs::Behaviour,
                           public FPSRigidBodyWalkerTuning,
                           public FPSRigidBodyWalkerStancesAndLimits,
                           public FPSRigidBodyWalkerEditorReferences,
                           public FPSRigidBodyWalkerState,
                           public FPSRigidBodyWalkerStanceState,
                           public FPSRigidBodyWalkerReferences {
  ZS_COMPONENT(FPSRigidBodyWalker)

  // ---- Lifecycle ----
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionStay(zs::Collision& collision) override;
  void OnCollisionExit(zs::Collision& collision) override;

  // ---- Operations ----
  // Fall damage: fallDistance × fallDamageMultiplier hit points, when the multiplier is positive.
  void CalculateFallingDamage(float fallDistance);

  BOOST_DESCRIBE_CLASS(FPSRigidBodyWalker,
                       (FPSRigidBodyWalkerTuning, FPSRigidBodyWalkerStancesAndLimits,
                        FPSRigidBodyWalkerEditorReferences, FPSRigidBodyWalkerState, FPSRigidBodyWalkerStanceState,
                        FPSRigidBodyWalkerReferences),
                       (CalculateFallingDamage), (), ())

 private:
  // Crouching, Proning, SprintRequest and Jumping belong to Update, in that order; the remaining
  // steps run from FixedUpdate and depend on the order there.
  bool HeadRoom(float capsuleHeight) const;
  void Crouching();
  void Proning();
  void Jumping();
  void ShapeInput(float dt);
  void StepUp(zs::Vector3 checkDirection);
  void Landing();
  void SprintRequest();
  void Sprinting(float dt);
  void Posture(float dt);
  void Leaning(float dt);
  void Ground();
  void Slope(zs::Vector3 checkDirection);
  void Velocity(float dt);
  void Gravity();
  void PlayAtCamera(const std::shared_ptr<zs::AudioClip>& clip, float volume = 1);
  void CameraTrigger(const char* trigger);
  zs::Vector3 Bottom() const;
  float CapsuleRadius() const;

  // World direction of the raw input, kept so that StepUp and Slope look the same way as the
  // obstacle cast.
  zs::Vector3 checkDirection_{0.0f};
  float yRate_ = 12;
  // Set when a held key has been handled, cleared on release.
  bool crouchState_ = false, proneState_ = false;
  bool sprintHeld_ = false;
  // One-shot guards that keep sounds and weapon cancelling from repeating in each pass.
  bool landState_ = false, jumpfxState_ = true, breathFxState_ = false, hideState_ = false;
  bool wasMoving_ = false;
  bool runState_ = false;
  float sprintStart_ = -16;
  // Lowest contact height since the last collision exit.
  float lowpos_ = 0;
  float leanVel_ = 0;
  // A negative start means that no breath is being held.
  float underwaterStart_ = -1, lastDrownTime_ = 0;
  // Climbing speed chosen early in the step and used again by Velocity.
  float verticalSpeedAmt_ = 0;
  zs::Vector3 velocity_{0.0f};
  zs::RaycastHit hit_{};  // one hit record for every query of a step, so steps allocate nothing
};

}  // namespace game
