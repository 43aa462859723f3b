#pragma once
// A zombie's health, the damage it takes from every source, and its death:
// the level's counter, the level end, a ragdoll or a replacement body, the
// death burst, slow motion and the dropped gun.

#include <memory>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/run/routine.h"
#include "engine/run/scheduler.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"

namespace game {

class AI;
class NPCAttack;
class RemoveBody;

class CharacterDamage : public zs::Behaviour {
  ZS_COMPONENT(CharacterDamage)

  // ---- Fields ----
  zs::Ref<zs::ParticleSystem> deathact;  // death burst
  zs::Ref<zs::AudioSource> deth;         // death-effect sound
  zs::Event onDie;
  zs::Ref<AI> AIComponent;
  zs::Ref<RemoveBody> RemoveBodyComponent;
  float hitPoints = 100.0f;
  float initialHitPoints = 100.0f;
  float attackForce = 2.75f;
  zs::Ref<zs::GameObject> gunItem;  // template of the dropped gun pickup
  zs::Ref<zs::Transform> gunObj;    // the gun model the NPC holds
  zs::Ref<zs::GameObject> gunInst;
  zs::Vector3 gunItemRotation{0, 180, 180};    // degrees
  std::vector<zs::Ref<zs::Rigidbody>> bodies;  // ragdoll bones
  bool ragdollActive = false;
  bool ragdollState = false;                // the bones are held kinematic
  zs::Ref<zs::GameObject> deadReplacement;  // template
  zs::Ref<zs::Transform> dead;
  std::shared_ptr<zs::AudioClip> dieSound;
  bool notParent = false;
  bool removeBody = false;
  float bodyStayTime = 15.0f;  // s
  float gunStayTime = -1.0f;   // s; 0 or less: forever
  float sloMoDeathChance = 0.0f;
  bool sloMoBackstab = true;
  float sloMoDeathTime = 0.9f;     // s
  float sloMoBackstabTime = 0.9f;  // s
  zs::Vector3 attackerPos2{0, 0, 0};
  zs::Vector3 attackDir2{0, 0, 0};
  zs::Ref<zs::Transform> myTransform;
  bool explosionCheck = false;
  zs::LayerMask raymask{1 << 13};
  int a = 0;

  // ---- Lifecycle ----
  void OnEnable() override;
  void Update() override;  // the ragdoll switch and the death effect

  // ---- Operations ----
  // `damage` in hit points; `attackDir` the blow's direction (zero when none),
  // `attackerPos` where it came from, `attacker` who dealt it (may be null),
  // `hitBody` the body part hit (may be null); `bodyForce` has no effect.
  void ApplyDamage(float damage, zs::Vector3 attackDir, zs::Vector3 attackerPos, zs::Transform* attacker, bool isPlayer,
                   bool isExplosion, zs::Rigidbody* hitBody, float bodyForce);
  void LoadNextScene();
  void Die();
  void RagDollDie(zs::Rigidbody* hitBody, float bodyForce);
  static void CopyTransformsRecurse(zs::Transform& src, zs::Transform& dst);

  BOOST_DESCRIBE_CLASS(CharacterDamage, (),
                       (deathact, deth, onDie, AIComponent, RemoveBodyComponent, hitPoints, initialHitPoints,
                        attackForce, gunItem, gunObj, gunInst, gunItemRotation, bodies, ragdollActive, ragdollState,
                        deadReplacement, dead, dieSound, notParent, removeBody, bodyStayTime, gunStayTime,
                        sloMoDeathChance, sloMoBackstab, sloMoDeathTime, sloMoBackstabTime, attackerPos2, attackDir2,
                        myTransform, explosionCheck, raymask, a, ApplyDamage, LoadNextScene, Die, RagDollDie),
                       (), ())

 private:
  zs::Routine Push(zs::Ref<zs::Rigidbody> hitBody);
  zs::Routine EndDeathBurst();
  // The joints' limits hold a ragdoll's pose: its parts need not collide with each other as well.
  void IgnoreOwnParts();
  // A fallen ragdoll whose bones have all been still for a moment is put to sleep.
  void SettleCorpse();
  void Retaliate(float healthBefore, zs::Transform* attacker, bool isPlayer, bool isExplosion);
  void CountDeath();
  void Unregister();
  void IgnorePlayerCapsule(zs::GameObject& root);
  void DropGun();
  void StartSlowMotion(float seconds);
  // Pushes along (attackerPos2 - 2.5 up) → the NPC's position with a length
  // drawn from [low, high].
  zs::Vector3 BlastImpulse(float low, float high) const;

  zs::Ref<NPCAttack> attack_;  // its disabling starts the death effect; looked up once, not every frame
  float stillSince_ = -1;  // game time since when every bone has been still; below 0 while one moves
};

}  // namespace game
