#include "game/level/bullet_counter.h"

#include "game/level/level_handeling.h"
#include "game/level/missions.h"
#include "game/player/weapon_behavior.h"

namespace game {

ZS_REGISTER_COMPONENT(Bullet_counter)

namespace {

constexpr int kClipRounds = 10;

// A level that set no mission this run (a mode-2 level, or an unknown level,
// right after the program starts) leaves 0 spare rounds: it gets the first
// mission's allowance instead, so that the gun never starts empty.
int SpareRounds() {
  int rounds = n_level_handeling::level_handeling::i_bullet;
  return rounds > 0 ? rounds : n_level_handeling::MissionOf(1)->bullets;
}

}  // namespace

void Bullet_counter::Start() {
  WeaponBehavior* weapon = gun ? gun->GetComponent<WeaponBehavior>() : nullptr;
  if (!weapon) return;
  weapon->ammo = SpareRounds();
  weapon->bulletsPerClip = kClipRounds;
}

}  // namespace game
