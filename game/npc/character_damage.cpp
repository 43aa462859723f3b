/*
 * Carries a zombie from its first wound to its corpse. ApplyDamage lowers hitPoints and records
 * the blow in attackerPos2, attackDir2 and explosionCheck. The blow that empties hitPoints counts
 * the death, then either Die swaps in a replacement body or RagDollDie sets flags and switches off
 * the AI and the attack. Update picks up those changes, plays the death effect, frees the bones
 * and lets the corpse come to rest, so this component must stay enabled after a ragdoll death.
 */
#include "game/npc/character_damage.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "game/common/layers.h"
#include "game/common/play_audio_at_pos.h"
#include "game/common/scene_objects.h"
#include "game/level/level_handeling.h"
#include "game/level/waypoint_walkers.h"
#include "game/npc/ai.h"
#include "game/npc/level_furniture.h"
#include "game/npc/npc_attack.h"
#include "game/npc/npc_registry.h"
#include "game/npc/npc_spawner.h"
#include "game/npc/remove_body.h"
#include "game/player/fps_player.h"
#include "game/player/fps_rigid_body_walker.h"
#include "game/player/player_weapons.h"
#include "game/player/weapon_behavior.h"

namespace game {

ZS_REGISTER_COMPONENT(CharacterDamage)

using n_level_handeling::level_handeling;

namespace {

// The level end that a counter-reaching kill schedules lives on an object of
// its own, not on the dead zombie: the zombie's object may be removed at once
// (a replacement death) and a removed object's timed calls are cancelled.
class LevelEndTimer : public zs::Behaviour {
  ZS_COMPONENT(LevelEndTimer)
  void LoadNextScene() { LoadLevelEnd(); }
  BOOST_DESCRIBE_CLASS(LevelEndTimer, (), (LoadNextScene), (), ())
};

// A dead ragdoll's jointed parts go on jittering (turning in place on their joints) above the speed
// at which bodies fall asleep on their own, and corpses lying near each other share one simulation
// island, so they would all stay simulated until removed. Once every bone's centre has moved slower
// than kCorpseStillSpeed for kCorpseStillSeconds, the corpse is put to sleep: anything that pushes
// it (a shot, a blast, a body falling on it) wakes it as before, and it sleeps again once still.
constexpr float kCorpseStillSpeed = 0.3f;  // m/s
constexpr float kCorpseStillSeconds = 0.2f;

zs::SkinnedMeshRenderer* BodyMesh(zs::Transform& npc) {
  if (npc.childCount() == 0 || npc.GetChild(0)->childCount() == 0) return nullptr;
  return npc.GetChild(0)->GetChild(0)->GetComponent<zs::SkinnedMeshRenderer>();
}

}  // namespace

ZS_REGISTER_COMPONENT(LevelEndTimer)

void CharacterDamage::OnEnable() {
  AIComponent = GetComponent<AI>();
  RemoveBodyComponent = GetComponent<RemoveBody>();
  attack_ = GetComponent<NPCAttack>();
  if (RemoveBodyComponent) RemoveBodyComponent->set_enabled(false);
  // Retaliate measures health against this value; it is taken anew at each enabling, so it need
  // not be the full amount.
  initialHitPoints = hitPoints;
  bodies.clear();
  std::vector<zs::Rigidbody*> found;
  gameObject().GetComponentsInChildren(found, true);
  for (zs::Rigidbody* b : found) bodies.emplace_back(b);
  myTransform = &transform();
}

void CharacterDamage::ApplyDamage(float damage, zs::Vector3 attackDir, zs::Vector3 attackerPos, zs::Transform* attacker,
                                  bool isPlayer, bool isExplosion, zs::Rigidbody* hitBody, float bodyForce) {
  zs::Log::Info("Damage");
  // Blows to a dead zombie end here, so one death is counted once and onDie fires once.
  if (hitPoints <= 0) return;
  AI* brain = AIComponent.get();
  // Called before the health drops: with 100 at the start, a first blow of 40 still sees a ratio
  // of 1, and only the next blow sees 0.6 and can provoke a response.
  Retaliate(hitPoints, attacker, isPlayer, isExplosion);

  if (hitPoints - damage > 0) {
    PlayerWeapons* weapons = brain ? brain->PlayerWeaponsComponent.get() : nullptr;
    WeaponBehavior* weapon = weapons ? weapons->CurrentWeaponBehaviorComponent.get() : nullptr;
    const bool swinging = weapon && (weapon->meleeSwingDelay > 0 || weapon->meleeActive);
    if (brain && brain->playerIsBehind && swinging) {
      // The larger loss may push hitPoints below zero: 100 health and a damage of 10 leave -220,
      // which the check after this branch treats as death.
      hitPoints -= 32 * damage;
      if (sloMoBackstab) StartSlowMotion(sloMoBackstabTime);
    } else {
      hitPoints -= damage;
    }
  } else {
    hitPoints = 0;
  }
  // Stored before the death branch because Die reads these at once and Push after its wait.
  attackerPos2 = attackerPos;
  attackDir2 = attackDir;
  explosionCheck = isExplosion;
  if (brain) brain->attackedTime = zs::Time::time();
  if (hitPoints > 0) return;

  if (auto* walker = GetComponent<n_level_handeling::soldier_running>()) walker->speed = 0;
  CountDeath();
  onDie.Invoke();
  if (brain && brain->vocalFx) brain->vocalFx->Stop();
  if (isPlayer && sloMoDeathChance >= zs::Random::value()) StartSlowMotion(sloMoDeathTime);
  // One rigid body or none means there is no jointed skeleton to let fall, so the body is replaced
  // instead.
  if (bodies.size() <= 1)
    Die();
  else if (!ragdollActive)
    RagDollDie(hitBody, bodyForce);
}

// Turns the brain on whoever hurt it, and not again while damaged stays set. Health before the
// blow must be under 65% of initialHitPoints, so 60 of 100 qualifies and 70 does not.
void CharacterDamage::Retaliate(float healthBefore, zs::Transform* attacker, bool isPlayer, bool isExplosion) {
  AI* brain = AIComponent.get();
  if (!brain || brain->damaged || brain->huntPlayer || !(healthBefore / initialHitPoints < 0.65f) || !attacker ||
      isExplosion)
    return;
  if (isPlayer) {
    if (brain->ignoreFriendlyFire) return;
    brain->TargetPlayer();
    brain->playerAttacked = true;
    brain->damaged = true;
    return;
  }
  AI* other = attacker->GetComponent<AI>();
  if (!other || other->factionNum == brain->factionNum) return;
  brain->target = attacker;
  // Changed along with target, because NPCAttack::FireOneShot reads TargetAIComponent to decide
  // whether to add an eye height to its aim.
  brain->TargetAIComponent = other;
  brain->targetEyeHeight = other->eyeHeight;
  brain->damaged = true;
}

// The total is shared between zombies, so a death must pass here just once. When it falls to 0 the
// level is marked complete at once, while the scene change waits for the timer.
void CharacterDamage::CountDeath() {
  level_handeling::i_totSoldier -= 1;
  SetTextOf("t_soldierText", std::to_string(level_handeling::i_totSoldier));
  if (level_handeling::i_totSoldier <= 0 && n_level_handeling::LastKillWins()) {
    level_handeling::is_complete = true;
    // On an object of its own, so that it survives whatever becomes of this
    // zombie's object.
    zs::GameObject& timer = zs::World::Current().Create("Level End Timer");
    timer.AddComponent<LevelEndTimer>().Invoke("LoadNextScene", 3);
  }
}

void CharacterDamage::LoadNextScene() { LoadLevelEnd(); }

void CharacterDamage::Unregister() {
  AI* brain = AIComponent.get();
  if (!brain) return;
  if (brain->NPCRegistryComponent) brain->NPCRegistryComponent->UnregisterNPC(brain);
  if (brain->spawned && brain->NPCSpawnerComponent) brain->NPCSpawnerComponent->UnregisterSpawnedNPC(brain);
}

void CharacterDamage::RagDollDie(zs::Rigidbody* hitBody, float /*bodyForce*/) {
  AI* brain = AIComponent.get();
  if (dieSound) PlayAudioAtPos::PlayClipAt(dieSound, transform().position(), 1, 1, 1, 1, 500);
  Unregister();
  if (brain && brain->AnimatorComponent) brain->AnimatorComponent->set_enabled(false);
  // Update answers this flag by releasing the bones, which it held kinematic until now.
  ragdollActive = true;
  if (NPCAttack* attack = GetComponent<NPCAttack>()) {
    if (attack->muzzleFlash) attack->muzzleFlash->set_enabled(false);
    // Being disabled is also the signal on which Update starts the death effect.
    attack->set_enabled(false);
  }
  if (brain) {
    brain->StopAllCoroutines();
    if (brain->agent) brain->agent->set_enabled(false);
    brain->set_enabled(false);
  }
  StartCoroutine(Push(hitBody), "Push");
  if (RemoveBody* remover = GetComponent<RemoveBody>()) {
    remover->set_enabled(removeBody);
    if (removeBody) remover->bodyStayTime = bodyStayTime;
  }
}

// Applies the death impulse a moment late: a kinematic body does not respond to impulses, and the
// wait gives Update time to release the bones. hitBody is tested only after the wait.
zs::Routine CharacterDamage::Push(zs::Ref<zs::Rigidbody> hitBody) {
  co_await zs::WaitForSeconds(0.02f);
  if (explosionCheck) {
    for (const auto& bone : bodies)
      if (bone) bone->AddForce(BlastImpulse(2.5f, 4.5f), zs::ForceMode::Impulse);
  } else if (hitBody) {
    // A zero direction, which NPCAttack passes, makes this impulse zero, and the body simply
    // collapses.
    hitBody->AddForce(attackDir2 * attackForce, zs::ForceMode::Impulse);
  }
}

zs::Vector3 CharacterDamage::BlastImpulse(float low, float high) const {
  // Lowering the origin tilts the push upward: for a blast 3 m away at the same height, the offset
  // (3, 2.5) normalizes to about (0.77, 0.64).
  const zs::Vector3 from = attackerPos2 - 2.5f * zs::Vec3::up;
  return zs::Vec::Normalized(transform().position() - from) * zs::Random::Range(low, high);
}

void CharacterDamage::Die() {
  AI* brain = AIComponent.get();
  if (dieSound) PlayAudioAtPos::PlayClipAt(dieSound, transform().position(), 1, 1, 1, 1, 500);
  Unregister();
  if (brain) {
    if (brain->agent && brain->agent->isActiveAndEnabled()) brain->agent->Stop();
    brain->StopAllCoroutines();
  }
  // Without a template the dead object stays in the scene; the steps below, its destruction
  // included, are skipped.
  if (!deadReplacement) return;

  ReleaseStuckProjectiles(gameObject());
  zs::GameObject& body = zs::Instantiate(*deadReplacement, transform().position(), transform().rotation());
  dead = &body.transform();
  // From here on this refers to the replacement's remover, so the stay time set below applies to
  // the new body.
  RemoveBodyComponent = body.GetComponent<RemoveBody>();
  CopyTransformsRecurse(transform(), body.transform());
  IgnorePlayerCapsule(body);

  zs::RaycastHit hit;
  // Repeats the blow as a sphere cast to find which body part to push. A zero attackDir2, as from
  // an NPC's shot, fails the last test and takes the other branch.
  const bool pushedByHit = zs::Physics::SphereCast(attackerPos2, 0.2f, attackDir2, hit, 750, raymask.value) &&
                           hit.rigidbody && attackDir2.x != 0;
  if (pushedByHit) {
    hit.rigidbody->AddForce(attackDir2 * 10.0f, zs::ForceMode::Impulse);
  } else {
    std::vector<zs::Rigidbody*> parts;
    body.GetComponentsInChildren(parts, true);
    for (zs::Rigidbody* part : parts) {
      if (explosionCheck)
        part->AddForce(BlastImpulse(4.5f, 7.5f), zs::ForceMode::Impulse);
      else if (part->gameObject().name == "Chest")
        part->AddForce(10.0f * zs::Vec::Normalized(transform().position() - attackerPos2), zs::ForceMode::Impulse);
    }
  }
  if (RemoveBody* remover = RemoveBodyComponent.get()) {
    remover->set_enabled(removeBody);
    if (removeBody) remover->bodyStayTime = bodyStayTime;
  }
  zs::Transform* parent = transform().parent();
  // notParent extends the removal to the parent object, when there is one. It comes last because
  // the steps above still read this transform.
  zs::Destroy(notParent && parent ? parent->gameObject() : gameObject());
}

void CharacterDamage::IgnorePlayerCapsule(zs::GameObject& root) {
  AI* brain = AIComponent.get();
  zs::Collider* capsule = brain && brain->FPSWalker ? brain->FPSWalker->capsule.get() : nullptr;
  if (!capsule || !capsule->isActiveAndEnabled()) return;
  std::vector<zs::Collider*> found;
  root.GetComponentsInChildren(found, true);
  for (zs::Collider* c : found)
    if (c->isActiveAndEnabled()) zs::Physics::IgnoreCollision(*c, *capsule);
}

// Parents are placed before their children, since moving a parent afterwards would carry the
// children along. Children are matched by name: the first match wins, and a child without one
// keeps its place under its parent.
void CharacterDamage::CopyTransformsRecurse(zs::Transform& src, zs::Transform& dst) {
  dst.SetPositionAndRotation(src.position(), src.rotation());
  for (int i = 0; i < dst.childCount(); ++i) {
    zs::Transform* child = dst.GetChild(i);
    for (int k = 0; k < src.childCount(); ++k) {
      zs::Transform* same = src.GetChild(k);
      if (same->gameObject().name == child->gameObject().name) {
        CopyTransformsRecurse(*same, *child);
        break;
      }
    }
  }
}

void CharacterDamage::Update() {
  // The death effect: the first frame after a ragdoll death.
  NPCAttack* attack = attack_.get();
  // The field a becomes 1 below, so the effect plays once. Die leaves the attack enabled and so
  // does not bring this about.
  if (a == 0 && attack && !attack->enabled()) {
    if (zs::SkinnedMeshRenderer* body = BodyMesh(transform())) body->set_enabled(false);
    if (deathact) {
      deathact->transform().set_position(transform().position());
      deathact->Play();
    }
    if (deth) deth->Play();
    gameObject().tag = std::string(tags::kFlesh);
    a = 1;
    StartCoroutine(EndDeathBurst(), "EndDeathBurst");
  }

  if (bodies.size() <= 1) return;
  AI* brain = AIComponent.get();
  // The two flags form a small state machine: neither set holds the bones kinematic for animation,
  // both set frees them, ragdollActive alone settles the corpse, and ragdollState alone needs no
  // work.
  if (!ragdollActive && !ragdollState) {
    for (const auto& bone : bodies)
      if (bone) bone->set_isKinematic(true);
    if (brain && brain->AnimatorComponent) brain->AnimatorComponent->set_enabled(true);
    if (gunObj) gunObj->gameObject().SetActive(true);
    if (gunInst) zs::Destroy(*gunInst);
    ragdollState = true;
  } else if (ragdollActive && ragdollState) {
    if (brain && brain->AnimatorComponent) brain->AnimatorComponent->set_enabled(false);
    if (brain && brain->playerObj && brain->playerObj->activeInHierarchy() && brain->FPSWalker &&
        brain->FPSWalker->capsule) {
      zs::Collider* capsule = brain->FPSWalker->capsule.get();
      for (const auto& c : brain->colliders)
        if (c && c->isActiveAndEnabled() && capsule->isActiveAndEnabled()) zs::Physics::IgnoreCollision(*c, *capsule);
    }
    // Must precede the release, or overlapping parts would push each other apart as soon as they
    // are simulated.
    IgnoreOwnParts();
    for (const auto& bone : bodies)
      if (bone) bone->set_isKinematic(false);
    DropGun();
    ragdollState = false;
  } else if (ragdollActive) {
    SettleCorpse();
  }
}

void CharacterDamage::IgnoreOwnParts() {
  AI* brain = AIComponent.get();
  if (!brain) return;
  const auto& parts = brain->colliders;
  for (std::size_t i = 0; i < parts.size(); ++i)
    for (std::size_t k = i + 1; k < parts.size(); ++k)
      if (parts[i] && parts[k] && parts[i]->isActiveAndEnabled() && parts[k]->isActiveAndEnabled())
        zs::Physics::IgnoreCollision(*parts[i], *parts[k]);
}

void CharacterDamage::SettleCorpse() {
  bool awake = false;
  for (const auto& bone : bodies) {
    if (!bone || bone->IsSleeping()) continue;
    awake = true;
    if (zs::Vec::SqrMagnitude(bone->velocity()) > kCorpseStillSpeed * kCorpseStillSpeed) {
      // One bone above 0.3 m/s (0.09 squared) restarts the wait for the whole corpse.
      stillSince_ = -1;
      return;
    }
  }
  if (!awake) return;
  const float now = zs::Time::time();
  if (stillSince_ < 0) stillSince_ = now;
  // Still since 12.0 s means sleep on the first frame from 12.2 s on.
  if (now - stillSince_ < kCorpseStillSeconds) return;
  for (const auto& bone : bodies)
    if (bone) bone->Sleep();
}

void CharacterDamage::DropGun() {
  if (!gunObj) return;
  gunObj->gameObject().SetActive(false);
  if (!gunItem) return;
  zs::GameObject& gun = zs::Instantiate(*gunItem, gunObj->position(), gunObj->rotation());
  gunInst = &gun;
  // The pickup appears where the held gun was, so without this the corpse's colliders could knock
  // it away.
  if (zs::Collider* gunCollider = gun.GetComponent<zs::Collider>(); gunCollider && gunCollider->isActiveAndEnabled())
    if (AI* brain = AIComponent.get())
      for (const auto& c : brain->colliders)
        if (c && c->isActiveAndEnabled()) zs::Physics::IgnoreCollision(*c, *gunCollider);
  gun.transform().Rotate(gunItemRotation);
  gun.transform().set_position(gun.transform().position() + transform().forward() * 0.45f);
  // Started on the pickup itself, so the countdown goes on if the corpse is removed first.
  if (gunStayTime > 0)
    if (auto* pickup = gun.GetComponent<WeaponPickup>())
      pickup->StartCoroutine(pickup->DestroyWeapon(gunStayTime), "DestroyWeapon");
}

zs::Routine CharacterDamage::EndDeathBurst() {
  co_await zs::WaitForSeconds(0.4f);
  if (deathact) deathact->Stop();
}

void CharacterDamage::StartSlowMotion(float seconds) {
  AI* brain = AIComponent.get();
  PlayerWeapons* weapons = brain ? brain->PlayerWeaponsComponent.get() : nullptr;
  FPSPlayer* player = weapons ? weapons->FPSPlayerComponent.get() : nullptr;
  if (player) player->StartCoroutine(player->ActivateBulletTime(seconds), "ActivateBulletTime");
}

}  // namespace game
