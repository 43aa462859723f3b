#pragma once
// An NPC's attack: a ray from its eye toward the target with a small random
// spread; whatever it hits first takes damage. The brain decides when to
// attack and calls Fire; this component only continues a burst while the
// target stays valid, and shows the muzzle flash.

#include <array>
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace game {

class AI;
class FPSRigidBodyWalker;
class WeaponEffects;

class NPCAttack : public zs::Behaviour {
  ZS_COMPONENT(NPCAttack)

  static constexpr int kMaxRayHits = 24;

  // ---- Fields ----
  zs::Ref<AI> AIComponent;
  zs::Ref<WeaponEffects> WeaponEffectsComponent;  // draws tracers and impact effects
  zs::Ref<FPSRigidBodyWalker> FPSWalker;
  zs::Ref<zs::GameObject> playerObj;
  zs::Ref<zs::Transform> myTransform;
  zs::Vector3 targetPos{0, 0, 0};
  float inaccuracy = 0.5f;  // m, half-width of the spread per axis
  float fireRate = 0.097f;  // s between two shots of a burst
  int burstShots = 0;
  int randomShots = 0;
  float force = 20.0f;
  float damage = 10.0f;
  bool isMeleeAttack = false;
  float damageAmt = 0.0f;
  bool doneShooting = true;
  int shotsFired = 0;
  bool randBurstState = false;
  int randShotsAmt = 0;
  bool shooting = false;
  bool mFlashState = false;
  zs::Vector3 rayOrigin{0, 0, 0};
  zs::Vector3 targetDir{0, 0, 0};
  bool hitObject = false;
  zs::Ref<zs::Renderer> muzzleFlash;
  zs::Ref<zs::Transform> muzzleFlashTransform;
  std::shared_ptr<zs::AudioClip> firesnd;
  float fireFxRandPitch = 0.86f;
  zs::Ref<zs::AudioSource> aSource;
  float shootStartTime = 0.0f;

  // The last shot's hits, nearest first, in a buffer owned here.
  std::array<zs::RaycastHit, kMaxRayHits> hits{};
  int hitCount = 0;

  // ---- Lifecycle ----
  void OnEnable() override;
  void Update() override;      // the burst
  void LateUpdate() override;  // the muzzle flash

  // ---- Operations ----
  void Fire();

  BOOST_DESCRIBE_CLASS(NPCAttack, (),
                       (AIComponent, WeaponEffectsComponent, FPSWalker, playerObj, myTransform, targetPos, inaccuracy,
                        fireRate, burstShots, randomShots, force, damage, isMeleeAttack, damageAmt, doneShooting,
                        shotsFired, randBurstState, randShotsAmt, shooting, mFlashState, rayOrigin, targetDir,
                        hitObject, muzzleFlash, muzzleFlashTransform, firesnd, fireFxRandPitch, aSource, shootStartTime,
                        Fire),
                       (), ())

 private:
  void FireOneShot();
  void EndBurst();
  // Hands the blow to whatever the hit collider's object is.
  void Deliver(zs::GameObject& hit);
};

}  // namespace game
