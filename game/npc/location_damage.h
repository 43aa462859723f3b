#pragma once
// One body part of a zombie: passes hits on to the zombie's CharacterDamage
// with its own multiplier and counts head shots.

#include "engine/core/math.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace game {

class LocationDamage : public zs::Behaviour {
  ZS_COMPONENT(LocationDamage)

  // ---- Fields ----
  float damageMultiplier = 1.0f;

  // ---- Operations ----
  // The same meanings as CharacterDamage::ApplyDamage; the part supplies its
  // own body and force.
  void ApplyDamage(float damage, zs::Vector3 attackDir, zs::Vector3 attackerPos, zs::Transform* attacker,
                   bool isPlayer, bool isExplosion);

  BOOST_DESCRIBE_CLASS(LocationDamage, (), (damageMultiplier, ApplyDamage), (), ())
};

}  // namespace game
