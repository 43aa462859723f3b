#include "game/player/fps_player.h"

namespace game {

ZS_REGISTER_COMPONENT(FPSPlayer)

void FPSPlayer::ApplyDamage(float damage, zs::Transform* /*attacker*/, bool /*isMeleeAttack*/) {
  if (hitPoints < 1.0f || invulnerable) return;
  hitPoints -= damage;
}

zs::Routine FPSPlayer::ActivateBulletTime(float /*duration*/) { co_return; }

}  // namespace game
