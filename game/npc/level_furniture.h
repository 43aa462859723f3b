#pragma once
// The few pieces of level furniture that the zombies call on: the wave
// controller of spawned waves, damageable props, stuck projectiles and gun
// pickups. Each holds only what the zombies need of it.

#include "engine/run/routine.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace game {

// Counts the kills of spawned NPCs and starts its next wave when enough died.
class WaveManager : public zs::Behaviour {
  ZS_COMPONENT(WaveManager)

  // ---- Fields ----
  int killedNpcs = 0;
  int NpcsToSpawn = 0;
  int wavesStarted = 0;
  std::vector<zs::Ref<zs::GameObject>> waves;  // activated in turn by StartWave

  // ---- Operations ----
  // The next wave: its object becomes active and the kill count starts again.
  zs::Routine StartWave();

  BOOST_DESCRIBE_CLASS(WaveManager, (), (killedNpcs, NpcsToSpawn, wavesStarted, waves, StartWave), (), ())
};

// Props on layer 0 that NPC blows and shots damage.
class BreakableObject : public zs::Behaviour {
  ZS_COMPONENT(BreakableObject)
  float hitPoints = 50.0f;
  void ApplyDamage(float damage);  // breaks (is removed) at 0
  BOOST_DESCRIBE_CLASS(BreakableObject, (), (hitPoints, ApplyDamage), (), ())
};

class AppleFall : public zs::Behaviour {
  ZS_COMPONENT(AppleFall)
  bool fallen = false;
  void ApplyDamage(float damage);  // any hit lets it fall
  BOOST_DESCRIBE_CLASS(AppleFall, (), (fallen, ApplyDamage), (), ())
};

class MineExplosion : public zs::Behaviour {
  ZS_COMPONENT(MineExplosion)
  bool exploded = false;
  void ApplyDamage(float damage);  // goes off whatever the amount
  BOOST_DESCRIBE_CLASS(MineExplosion, (), (exploded, ApplyDamage), (), ())
};

// A projectile stuck in a body; `falling` once it came loose.
class ArrowObject : public zs::Behaviour {
  ZS_COMPONENT(ArrowObject)
  bool falling = false;
  BOOST_DESCRIBE_CLASS(ArrowObject, (), (falling), (), ())
};

// A gun lying on the ground for the player to pick up.
class WeaponPickup : public zs::Behaviour {
  ZS_COMPONENT(WeaponPickup)
  // Removes the pickup after `seconds` of game time.
  zs::Routine DestroyWeapon(float seconds);
  BOOST_DESCRIBE_CLASS(WeaponPickup, (), (DestroyWeapon), (), ())
};

}  // namespace game
