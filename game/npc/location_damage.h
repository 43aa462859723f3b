#pragma once
// One body part of a zombie: passes hits on to the zombie's CharacterDamage
// with its own multiplier and counts head shots.

#include <memory>

#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace zs {
class AudioClip;
}

namespace game {

class AI;

class LocationDamage : public zs::Behaviour {
  ZS_COMPONENT(LocationDamage)

  // Kills from this far or farther are no head shots (m).
  static constexpr float kHeadShotRange = 15.0f;

  // ---- Fields ----
  zs::Ref<AI> AIComponent;
  float damageMultiplier = 1.0f;  // on damage by the player
  float damageForce = 2.75f;
  std::shared_ptr<zs::AudioClip> headShot;  // a part with this sound counts head shots
  bool headShotState = false;
  float sloMoKillChance = 0.0f;
  float sloMoTime = 0.9f;  // s
  zs::Ref<zs::Transform> myTransform;
  zs::Ref<zs::Rigidbody> thisRigidBody;

  // ---- Lifecycle ----
  void OnEnable() override;
  void OnCollisionEnter(zs::Collision& collision) override;

  // ---- Operations ----
  // The same meanings as CharacterDamage::ApplyDamage; the part supplies its
  // own body and force.
  void ApplyDamage(float damage, zs::Vector3 attackDir, zs::Vector3 attackerPos, zs::Transform* attacker, bool isPlayer,
                   bool isExplosion);

  BOOST_DESCRIBE_CLASS(LocationDamage, (),
                       (AIComponent, damageMultiplier, damageForce, headShot, headShotState, sloMoKillChance, sloMoTime,
                        myTransform, thisRigidBody, ApplyDamage),
                       (), ())
};

}  // namespace game
