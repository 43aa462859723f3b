/*
 * Gives each prop its answer to a hit or a call: a flag set, hit points lowered, or an object
 * switched on or destroyed.
 */
#include "game/npc/level_furniture.h"

namespace game {

ZS_REGISTER_COMPONENT(WaveManager)
ZS_REGISTER_COMPONENT(BreakableObject)
ZS_REGISTER_COMPONENT(AppleFall)
ZS_REGISTER_COMPONENT(MineExplosion)
ZS_REGISTER_COMPONENT(ArrowObject)
ZS_REGISTER_COMPONENT(WeaponPickup)

zs::Routine WaveManager::StartWave() {
  if (wavesStarted < static_cast<int>(waves.size()))
    if (zs::GameObject* wave = waves[static_cast<std::size_t>(wavesStarted)].get()) wave->SetActive(true);
  // Counts past the end too: after the last wave nothing is activated, but the kill count still
  // restarts.
  wavesStarted += 1;
  killedNpcs = 0;
  co_return;
}

void BreakableObject::ApplyDamage(float damage) {
  if (hitPoints <= 0) return;
  hitPoints -= damage;
  if (hitPoints <= 0) zs::Destroy(gameObject());
}

void AppleFall::ApplyDamage(float /*damage*/) { fallen = true; }

void MineExplosion::ApplyDamage(float /*damage*/) { exploded = true; }

zs::Routine WeaponPickup::DestroyWeapon(float seconds) {
  co_await zs::WaitForSeconds(seconds);
  zs::Destroy(gameObject());
}

}  // namespace game
