#pragma once
// A zombie's health, the damage it takes from every source, and its death.

#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace game {

class CharacterDamage : public zs::Behaviour {
  ZS_COMPONENT(CharacterDamage)

  // ---- Fields ----
  float hitPoints = 100.0f;

  // ---- Operations ----
  // `damage` in hit points; `attackDir` the blow's direction (zero when none),
  // `attackerPos` where it came from, `attacker` who dealt it (may be null),
  // `hitBody` the body part hit (may be null); `bodyForce` has no effect.
  void ApplyDamage(float damage, zs::Vector3 attackDir, zs::Vector3 attackerPos, zs::Transform* attacker,
                   bool isPlayer, bool isExplosion, zs::Rigidbody* hitBody, float bodyForce);

  BOOST_DESCRIBE_CLASS(CharacterDamage, (), (hitPoints, ApplyDamage), (), ())
};

}  // namespace game
