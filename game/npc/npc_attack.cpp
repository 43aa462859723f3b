/*
 * Fires an NPC's shots and paces them into bursts. Fire lets a shot through when the interval has
 * passed, Update repeats it until the burst is full or the target is lost, and LateUpdate times
 * the muzzle flash. FireOneShot casts a ray at the brain's last seen target position, and Deliver
 * passes the damage on by the layer of the object hit. OnEnable must have found the AI, or no shot
 * is fired.
 */
#include "game/npc/npc_attack.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/common/layers.h"
#include "game/level/explosive_object.h"
#include "game/npc/ai.h"
#include "game/npc/character_damage.h"
#include "game/npc/level_furniture.h"
#include "game/npc/location_damage.h"
#include "game/player/camera_control.h"
#include "game/player/fps_player.h"
#include "game/player/fps_rigid_body_walker.h"
#include "game/player/weapon_effects.h"

namespace game {

ZS_REGISTER_COMPONENT(NPCAttack)

void NPCAttack::OnEnable() {
  myTransform = &transform();
  if (muzzleFlash) muzzleFlashTransform = &muzzleFlash->transform();
  AIComponent = GetComponent<AI>();
  if (CameraControl* rig = MainCameraControl()) {
    if (rig->weaponObj) WeaponEffectsComponent = rig->weaponObj->GetComponentInChildren<WeaponEffects>(true);
    if (rig->playerObj) {
      playerObj = rig->playerObj;
      FPSWalker = playerObj->GetComponent<FPSRigidBodyWalker>();
    }
  }
  aSource = GetComponent<zs::AudioSource>();
  // Two intervals before zero, so even at game time 0 LateUpdate finds the flash time over and
  // hides the flash.
  shootStartTime = fireRate * -2;
}

void NPCAttack::Fire() {
  const float now = zs::Time::time();
  if (!shooting) {
    FireOneShot();
    shootStartTime = now;
    shooting = true;
    doneShooting = false;
  } else if (now > shootStartTime + fireRate) {
    shooting = false;
  }
}

void NPCAttack::EndBurst() {
  shotsFired = 0;
  doneShooting = true;
  randBurstState = false;
}

void NPCAttack::Update() {
  const float now = zs::Time::time();
  // Cleared before Fire runs below; otherwise Fire would spend a call on clearing it and shoot a
  // call later.
  if (shootStartTime + fireRate < now) shooting = false;
  // With burstShots 3 and randShotsAmt 2 the burst ends after 5 shots; with both 0 a Fire from
  // outside yields a single shot.
  if (doneShooting || shotsFired >= burstShots + randShotsAmt) {
    EndBurst();
    return;
  }
  AI* brain = AIComponent.get();
  if (brain && (brain->TargetIsPlayer() || brain->TargetIsLeanObject() || brain->TargetIsLiveNpc())) {
    Fire();
    if (!randBurstState) {
      randShotsAmt = randomShots > 0 ? zs::Random::Range(0, randomShots) : 0;
      randBurstState = true;
    }
  } else {
    EndBurst();
  }
}

void NPCAttack::LateUpdate() {
  zs::Renderer* flash = muzzleFlash.get();
  if (!flash) return;
  const float e = zs::Time::time() - shootStartTime;
  // At a fireRate of 0.097 the flash stays lit for about 0.032 s.
  if (e < fireRate * 0.33f && mFlashState) {
    flash->set_enabled(true);
    mFlashState = false;
  } else if (e >= fireRate * 0.33f && !mFlashState) {
    flash->set_enabled(false);
  }
}

void NPCAttack::FireOneShot() {
  AI* brain = AIComponent.get();
  if (!brain) return;
  const zs::Vector3 aim = brain->lastVisibleTargetPosition;
  const zs::Vector3 position = transform().position();
  if (zs::Vec::Distance(position, aim) <= 2.5f) {
    targetPos = aim;
  } else {
    const zs::Vector3 spread{zs::Random::Range(-inaccuracy, inaccuracy), zs::Random::Range(-inaccuracy, inaccuracy),
                             zs::Random::Range(-inaccuracy, inaccuracy)};
    FPSRigidBodyWalker* walker = FPSWalker.get();
    const bool low = walker && (walker->crouched || walker->prone);
    // Eye height is added just for a player standing up; other targets are aimed at without it.
    if (brain->TargetAIComponent || low || !playerObj)
      targetPos = aim + spread;
    else
      targetPos = aim + spread + playerObj->transform().up() * brain->targetEyeHeight;
  }
  rayOrigin = position + zs::Vector3{0, brain->eyeHeight, 0};
  targetDir = zs::Vec::Normalized(targetPos - rayOrigin);
  WeaponEffects* effects = WeaponEffectsComponent.get();
  if (effects && muzzleFlashTransform) effects->BulletTracers(targetDir, muzzleFlashTransform->position(), -3, 0, false);

  // The ray ends at the aim point, so nothing beyond it is hit.
  hitCount = zs::Physics::RaycastNonAlloc(zs::Ray(rayOrigin, targetDir), hits, zs::Vec::Distance(rayOrigin, targetPos),
                                          brain->searchMask.value);
  hitObject = false;
  for (int i = 0; i < hitCount; ++i) {
    const zs::RaycastHit& hit = hits[static_cast<std::size_t>(i)];
    zs::Collider* c = hit.collider.get();
    // The ray may start inside the shooter's own colliders, which must not stop it.
    if (!c || c->transform().IsChildOf(transform())) continue;
    hitObject = true;
    // Dividing by the step length makes the momentum independent of it: a force of 20 gives 20 /
    // 100 = 0.2 for any step.
    if (zs::Rigidbody* body = hit.rigidbody.get())
      body->AddForceAtPosition(targetDir * force / (zs::Time::fixedDeltaTime() * 100), hit.point, zs::ForceMode::Force);
    if (effects && !layers::IsPlayerLayer(c->gameObject().layer()))
      effects->ImpactEffects(c, hit.point, true, isMeleeAttack, hit.normal);
    damageAmt = zs::Random::Range(damage, 2 * damage);
    Deliver(c->gameObject());
    break;
  }

  if (zs::AudioSource* source = aSource.get(); source && firesnd) {
    source->clip = firesnd;
    source->pitch = zs::Random::Range(fireFxRandPitch, 1.0f);
    // Dividing by the volume cancels it out: 0.5 gives a scale of 1.6, heard at 0.8. A volume of 0
    // is skipped to avoid the division.
    if (source->volume > 0) source->PlayOneShot(firesnd, 0.8f / source->volume);
  }
  shotsFired += 1;
  mFlashState = true;
  // Update and LateUpdate must run to go on with the burst and end the flash, even if Fire reached
  // a disabled component.
  set_enabled(true);
}

void NPCAttack::Deliver(zs::GameObject& hit) {
  const int layer = hit.layer();
  if (layer == layers::kProps) {
    if (auto* apple = hit.GetComponent<AppleFall>()) apple->ApplyDamage(damageAmt);
    // A prop takes the blow as just one of these three kinds, tried in this order.
    if (auto* breakable = hit.GetComponent<BreakableObject>())
      breakable->ApplyDamage(damageAmt);
    else if (auto* drum = hit.GetComponent<n_level_handeling::ExplosiveObject>())
      drum->ApplyDamage(damageAmt);
    else if (auto* mine = hit.GetComponent<MineExplosion>())
      mine->ApplyDamage(damageAmt);
  } else if (layers::IsPlayerLayer(layer)) {
    if (auto* player = hit.GetComponent<FPSPlayer>()) player->ApplyDamage(damageAmt, myTransform.get(), isMeleeAttack);
  } else if (layer == layers::kZombieParts) {
    const zs::Vector3 from = transform().position();
    if (auto* body = hit.GetComponent<CharacterDamage>())
      body->ApplyDamage(damageAmt, zs::Vector3{0.0f}, from, myTransform.get(), false, false, nullptr, 0);
    if (auto* part = hit.GetComponent<LocationDamage>())
      part->ApplyDamage(damageAmt, zs::Vector3{0.0f}, from, myTransform.get(), false, false);
  }
}

}  // namespace game
