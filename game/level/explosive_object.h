#pragma once
// An explosive drum (or a similar prop): a hit that takes its health to 0
// sets it off after a short delay; the blast damages and pushes what it can
// see within its radius (props, the player, zombies), so drums set each other
// off. A drum placed in the level counts in the level's drum tally: the last
// one to go off, with no zombie left, wins the level. A drum from the shared
// object pool goes back to it instead.

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/run/routine.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace game {
class WeaponEffects;
}

namespace n_level_handeling {

class ExplosiveObject : public zs::Behaviour {
  ZS_COMPONENT(ExplosiveObject)
  static constexpr float kUpwardsModifier = 3;
  static constexpr float kAftermathPoll = 0.2f;  // seconds between looks at the explosion sound
  static constexpr int kMaxVictims = 256;        // colliders one blast looks at

  // ---- Fields ----
  zs::Ref<game::WeaponEffects> WeaponEffectsComponent;  // the player's, for the explosion effect
  float hitPoints = 100;
  float initialHitPoints = 100;
  float explosionDamage = 200;  // at the centre, falling off linearly to 0 at `radius`
  float damageDelay = 0.2f;     // seconds from the fatal hit to the blast
  float explosionDamageAmt = 0;
  float blastForce = 15;  // push per kilogram of the victim
  float radius = 7;       // metres
  zs::LayerMask blastMask;
  zs::Ref<zs::Transform> myTransform;
  bool detonated = false;
  bool audioPlayed = false;
  int objectPoolIndex = 0;  // 0: placed in the level; else its entry in the shared pool
  zs::Ref<zs::AudioSource> aSource;
  zs::Ref<zs::Collider> hitCollider;
  zs::Ref<zs::Rigidbody> hitRigidbody;
  zs::Ref<zs::GameObject> destroy_obj, destroy_obj2;  // removed when the drum explodes

  // ---- Lifecycle ----
  void Start() override;

  // ---- Operations ----
  void ApplyDamage(float damage);
  void ResetExplosiveObject();
  void LoadNextScene();

  BOOST_DESCRIBE_CLASS(ExplosiveObject, (),
                       (WeaponEffectsComponent, hitPoints, initialHitPoints, explosionDamage, damageDelay,
                        explosionDamageAmt, blastForce, radius, blastMask, myTransform, detonated, audioPlayed,
                        objectPoolIndex, aSource, hitCollider, hitRigidbody, destroy_obj, destroy_obj2, ApplyDamage,
                        ResetExplosiveObject, LoadNextScene),
                       (), ())

 private:
  zs::Routine Detonate();
  zs::Routine Aftermath();
  void Blast();
  void Hurt(zs::GameObject& victim);
  void RemoveLinkedObjects();
  void HandBackMarks();
  void DropArrows();
};

}  // namespace n_level_handeling
