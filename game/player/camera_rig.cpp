/*
 * Drives the aiming view, the weapon holder's motion and the footstep sounds. Ironsights blends
 * field of view and holder position by one zoom amount, and subtracts the dip that WeaponPivot
 * keeps in its offset. WeaponPivot only stores and decays that offset; Ironsights is what moves
 * the holder. Footsteps works apart from both, reading the walker's state and the current ground
 * material.
 */
#include "game/player/camera_rig.h"

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "game/common/scene_objects.h"
#include "game/player/camera_control.h"
#include "game/player/fps_player.h"
#include "game/player/fps_rigid_body_walker.h"
#include "game/player/player_weapons.h"
#include "game/player/smooth_mouse_look.h"
#include "game/player/weapon_behavior.h"

namespace game {

ZS_REGISTER_COMPONENT(Ironsights)
ZS_REGISTER_COMPONENT(WeaponPivot)
ZS_REGISTER_COMPONENT(Footsteps)

// ---- Ironsights ----

void Ironsights::Start() {
  if (zs::GameObject* player = MainPlayerObject()) FPSPlayerComponent = player->GetComponent<FPSPlayer>();
  if (auto* camera = GetComponent<zs::Camera>()) defaultFov = camera->fieldOfView;
  // Kept as the unscaled base. LateUpdate writes the scaled value to sensitivityAmt, so the
  // scaling never builds up.
  if (auto* look = GetComponent<SmoothMouseLook>()) sensitivity = look->sensitivity;
}

void Ironsights::LateUpdate() {
  float dt = zs::Time::deltaTime();
  FPSPlayer* player = FPSPlayerComponent.get();
  WeaponBehavior* weapon = WeaponBehaviorComponent.get();
  // True only with a weapon present, which the sensitivity line below relies on when it reads
  // zoomSensitivity.
  bool aiming = player && player->zoomed && weapon && !weapon->unarmed;
  // zoomAmt_ runs from 0 to 1, so a fovSpeed of 8 completes the change in 0.125 s. A lowering of
  // 1.2 at the fixed rate of 8 takes 0.15 s.
  zoomAmt_ = zs::Mathf::MoveTowards(zoomAmt_, aiming ? 1.0f : 0.0f, dt * fovSpeed);
  switchPos_ = zs::Mathf::MoveTowards(switchPos_, switchMove, dt * 8);
  if (zs::Camera* camera = KeptComponent(camera_, gameObject())) {
    float zoomFov = weapon ? weapon->zoomFOV : defaultFov;
    camera->fieldOfView = zs::Mathf::Lerp(defaultFov, zoomFov, zoomAmt_);
  }
  bool blocking = weapon && weapon->zoomIsBlock;
  if (SmoothMouseLook* look = KeptComponent(look_, gameObject()))
    look->sensitivityAmt = aiming && !blocking ? sensitivity * weapon->zoomSensitivity : sensitivity;
  if (player && player->FPSWalkerComponent) player->FPSWalkerComponent->zoomSpeed = aiming;
  if (zs::GameObject* pivot = weaponPivot.get()) {
    WeaponPivot* bob = KeptComponent(pivotBob_, *pivot);
    float dip = bob ? bob->offset : 0;
    // Fully aimed with a dip of 0.07 and no switch, the default aimOffset puts the holder at
    // (-0.15, 0.01, 0).
    pivot->transform().set_localPosition(aimOffset * zoomAmt_ + zs::Vector3{0, switchPos_ - dip, 0});
  }
}

// ---- WeaponPivot ----

void WeaponPivot::PlayJumpAnim() { offset = jumpDip; }
// Replaces whatever is left of a jump dip instead of adding to it.
void WeaponPivot::PlayLandAnim() { offset = landDip; }

// The dip appears at once and only the return is gradual: 6 * 0.1 is 0.6 m per second, so a
// landing dip of 0.07 fades in about 0.12 s.
void WeaponPivot::LateUpdate() { offset = zs::Mathf::MoveTowards(offset, 0, zs::Time::deltaTime() * recover * 0.1f); }

// ---- Footsteps ----

void Footsteps::Update() {
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  if (!walker) {
    // Looked up again each frame until the player's walker is found, then kept.
    if (zs::GameObject* player = MainPlayerObject())
      FPSWalkerComponent = walker = player->GetComponent<FPSRigidBodyWalker>();
    if (!walker) return;
  }
  float now = zs::Time::time();
  // nextStep_ stands still while the player does, so after a long enough pause the first step
  // sounds immediately.
  if (!walker->grounded || !walker->moving || walker->climbing || now < nextStep_) return;
  nextStep_ = now + (walker->canRun ? sprintStepInterval : walkStepInterval);
  // An unrecognised material falls back to dirt.
  const auto& steps = materialType == "Wood"    ? woodSteps
                      : materialType == "Metal" ? metalSteps
                      : materialType == "Stone" ? stoneSteps
                      : materialType == "Water" ? waterSteps
                                                : dirtSteps;
  // The random pick below indexes this list, so an empty one has to leave first.
  if (steps.empty()) return;
  auto& clip = steps[static_cast<std::size_t>(zs::Random::Range(0, static_cast<int>(steps.size())))];
  if (auto* source = GetComponent<zs::AudioSource>()) source->PlayOneShot(clip, volume);
}

}  // namespace game
