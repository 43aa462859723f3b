#pragma once
// The player's vitals: health, damage from every source, healing, death and
// bullet time.

#include "engine/run/routine.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace game {

class FPSPlayer : public zs::Behaviour {
  ZS_COMPONENT(FPSPlayer)

  // ---- Fields ----
  float hitPoints = 100.0f;  // current health
  bool invulnerable = false;  // damage is processed but not subtracted

  // ---- Operations ----
  // The one entry for all damage, in hit points; `attacker` may be null.
  void ApplyDamage(float damage, zs::Transform* attacker, bool isMeleeAttack);
  // Slow motion for `duration` seconds of game time; not extended while active.
  zs::Routine ActivateBulletTime(float duration);

  BOOST_DESCRIBE_CLASS(FPSPlayer, (), (hitPoints, invulnerable, ApplyDamage, ActivateBulletTime), (), ())
};

}  // namespace game
